#include <CLI/CLI.hpp>

#include <iostream>

#include "app/cli/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Quorvane support report, for terminals and scripts"};
    app.require_subcommand(1);

    XmlOptions xmlOptions;
    CLI::App* xml = app.add_subcommand(
        "xml", "Read a report text (UTF-16 or UTF-8) and write it back as the program writes it");
    xml->add_option("FILE", xmlOptions.file, "report text")->required();
    xml->add_option("--output,-o", xmlOptions.output, "write here instead of standard output");
    xml->add_flag("--utf16", xmlOptions.utf16,
                  "write UTF-16LE with byte-order mark, byte for byte as stored in reports");

    std::string getFile;
    std::string getPath;
    CLI::App* get =
        app.add_subcommand("get", "Print the value a path names, such as _/Machine/DateTime");
    get->add_option("FILE", getFile, "report text")->required();
    get->add_option("PATH", getPath, "slash-separated path")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "quorvane-cli: " << error.what() << " (see --help)\n";
        return kExitBadInput;
    }

    if (xml->parsed()) {
        return RunXmlCommand(xmlOptions, std::cout, std::cerr);
    }
    return RunGetCommand(getFile, getPath, std::cout, std::cerr);
}
