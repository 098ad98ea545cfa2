/*
 * Entry point of the terminal program: it builds a CLI::App with one subcommand for each entry of
 * CommandTable, parses the arguments into one shared Arguments value, applies --lang and runs the
 * subcommand that was parsed. Each Command pairs an addOptions callback, which binds options to
 * fields of Arguments, with a run callback that reads those fields and calls the matching Run
 * function. The table's order is also the order of the subcommands vector, so Run finds the
 * command by index. main wraps everything so that an escaping exception becomes one line and exit
 * status 2.
 */
#include <CLI/CLI.hpp>

#include <atomic>
#include <exception>
#include <functional>
#include <iostream>
#include <vector>

#include "app/cli/CheckUpdatesCommand.h"
#include "app/cli/Commands.h"
#include "app/cli/HtmlCommand.h"
#include "app/cli/ScanCommand.h"
#include "app/cli/SendCommand.h"
#include "app/cli/SystemMail.h"
#include "base/Environment.h"
#include "localisation/Localisation.h"
#include "platform/terminal/Terminal.h"

namespace {

// Set by Ctrl-C; the scan treats it as the Cancel button.
std::atomic<bool> cancelRequested{false};

// Shared by xml and decrypt, which both fill the same TextOutputOptions.
void AddTextOutputOptions(CLI::App* command, TextOutputOptions& options, const char* fileHelp) {
    command->add_option("FILE", options.file, fileHelp)->required();
    command->add_option("--output,-o", options.output, "write here instead of standard output");
    command->add_flag("--utf16", options.utf16,
                      "write UTF-16LE, byte for byte as the program holds the text");
}

// What the commands are given on the command line.
struct Arguments {
    // The fields of all commands live in one object because every subcommand binds its options
    // before parsing; only the parsed command's fields are read.
    TextOutputOptions text;
    std::string file;
    std::string path;
    std::string output;
    ScanOptions scan;
    bool quiet = false;
    std::string server;
    SendOptions send;
    std::string profile;
    // Lets send tell an absent --profile from an empty one: profile is copied into send.profile
    // only when this option was counted.
    CLI::Option* profileOption = nullptr;
};

// One command of the program: its name and help, its options, and what it runs.
struct Command {
    const char* name;
    const char* help;
    std::function<void(CLI::App*, Arguments&)> addOptions;
    std::function<int(Arguments&)> run;
};

const std::vector<Command>& CommandTable() {
    // Static, so that the index Run takes from subcommands always refers to the same table when it
    // calls run.
    static const std::vector<Command> commands = {
        {"xml", "Read a report (.qvr, or text in UTF-16 or UTF-8) and write its text back",
         [](CLI::App* command, Arguments& a) {
             AddTextOutputOptions(command, a.text, "report file or report text");
         },
         [](Arguments& a) { return RunXmlCommand(a.text, std::cout, std::cerr); }},
        {"get", "Print the value a path names, such as _/Machine/DateTime",
         [](CLI::App* command, Arguments& a) {
             command->add_option("FILE", a.file, "report file or report text")->required();
             command->add_option("PATH", a.path, "slash-separated path")->required();
         },
         [](Arguments& a) { return RunGetCommand(a.file, a.path, std::cout, std::cerr); }},
        {"decrypt", "Open a .qvr report file and write its report text",
         [](CLI::App* command, Arguments& a) {
             AddTextOutputOptions(command, a.text, "report file (.qvr)");
         },
         [](Arguments& a) { return RunDecryptCommand(a.text, std::cout, std::cerr); }},
        {"encrypt", "Store a report text as a .qvr report file",
         [](CLI::App* command, Arguments& a) {
             command->add_option("FILE", a.file, "report text (UTF-16 or UTF-8)")->required();
             command->add_option("--output,-o", a.output, "the .qvr file to write")->required();
         },
         [](Arguments& a) { return RunEncryptCommand(a.file, a.output, std::cerr); }},
        {"scan", "Scan this machine (or a snapshot of one) into a report file and say where",
         [](CLI::App* command, Arguments& a) {
             command->add_option("--machine", a.scan.machineFile,
                                 "a machine described in a snapshot file (default: "
                                 "$QUORVANE_MACHINE, else this machine)");
             command->add_option("--output,-o", a.scan.output,
                                 "the .qvr file (default: a new file in the Reports folder)");
             command->add_option("--xml", a.scan.xmlOutput,
                                 "also write the report text here (UTF-8)");
             command->add_flag("--quiet,-q", a.quiet, "no progress bar");
         },
         [](Arguments& a) {
             if (a.scan.machineFile.empty()) {
                 // The order of precedence is --machine, then QUORVANE_MACHINE, then this machine
                 // when both are empty.
                 a.scan.machineFile = EnvironmentValue("QUORVANE_MACHINE");
             }
             // The bar is drawn only when standard error is a terminal, so redirected error output
             // gets no escape sequences.
             a.scan.showProgress = !a.quiet && terminal::ErrorIsTerminal();
             // Installed only for scan, the one command that polls cancelRequested.
             terminal::CatchInterrupt(cancelRequested);
             return RunScanCommand(a.scan, cancelRequested, std::cout, std::cerr);
         }},
        {"check-updates",
         "Ask the update server whether a newer release exists; exit status 0 for an answer, 1 "
         "when there was none",
         [](CLI::App* command, Arguments& a) {
             command->add_option("--server", a.server,
                                 "another update server, http://HOST[:PORT] (staging, tests)");
         },
         [](Arguments& a) { return RunCheckUpdatesCommand(a.server, std::cout, std::cerr); }},
        {"send",
         "Send a report to the support desk as the Send button does; exit status 0 when sent, "
         "1 when not",
         [](CLI::App* command, Arguments& a) {
             command->add_option("FILE", a.send.file, "report file or report text")->required();
             command->add_option("--name", a.send.name, "contact name");
             command->add_option("--email", a.send.email, "contact e-mail address");
             command->add_option("--ticket", a.send.ticket, "support ticket number");
             command->add_option("--phone", a.send.phone, "phone number");
             command->add_option("--comment", a.send.comment, "comment");
             a.profileOption = command->add_option(
                 "--profile", a.profile, "mail profile (default: the first in alphabetical order)");
         },
         [](Arguments& a) {
             if (a.profileOption->count() > 0) {
                 a.send.profile = a.profile;
             }
             // Created only when send runs, and it lives until RunSendCommand returns.
             std::unique_ptr<MailSystem> mail = MakeSystemMail();
             return RunSendCommand(a.send, *mail, std::cout, std::cerr);
         }},
        {"html",
         "Write the report view as a folder any browser opens (index.html), in the UI language "
         "or --lang",
         [](CLI::App* command, Arguments& a) {
             command->add_option("FILE", a.file, "report file or report text")->required();
             command->add_option("--output,-o", a.output, "the folder to write")->required();
         },
         [](Arguments& a) { return RunHtmlCommand(a.file, a.output, std::cout, std::cerr); }},
    };
    return commands;
}

int Run(int argc, char** argv) {
    ChooseUiLanguage();
    // Report text and UTF-16 bytes reach standard output exactly as written.
    terminal::WriteBytesAsGiven();

    CLI::App app{"Quorvane support report, for terminals and scripts"};
    // Exactly one subcommand is accepted; none or two is a parse error, reported below with status
    // 2.
    app.require_subcommand(1);
    // Options are written as on every system: on Windows "/name" would otherwise be taken for an
    // option where it names a file. The subcommands inherit this.
    app.allow_windows_style_options(false);
    int language = 0;
    // 0 means not given: the language chosen by ChooseUiLanguage stays unless one of the listed
    // codes is passed.
    app.add_option("--lang", language,
                   "UI language: 1033 English, 1031 German, 1036 French, 1041 Japanese, "
                   "2052 Chinese (Simplified), 3082 Spanish")
        ->check(CLI::IsMember({1033, 1031, 1036, 1041, 2052, 3082}));

    Arguments arguments;
    std::vector<CLI::App*> subcommands;
    for (const Command& command : CommandTable()) {
        CLI::App* subcommand = app.add_subcommand(command.name, command.help);
        command.addOptions(subcommand, arguments);
        // --lang may stand before or after the subcommand.
        subcommand->fallthrough();
        subcommands.push_back(subcommand);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        // --help ends parsing with CLI::Success, and app.exit prints the help and returns its
        // status.
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "quorvane-cli: " << error.what() << " (see --help)\n";
        return kExitBadInput;
    }
    // Applied only after parsing because --lang may stand after the subcommand.
    if (language != 0) {
        OverrideUiLanguage(static_cast<std::uint16_t>(language));
    }
    for (std::size_t i = 0; i < subcommands.size(); ++i) {
        if (subcommands[i]->parsed()) {
            return CommandTable()[i].run(arguments);
        }
    }
    // Not reached after a successful parse, since require_subcommand(1) demands one parsed
    // subcommand.
    return kExitBadInput;
}

}  // namespace

int main(int argc, char** argv) {
    // Nothing the commands do is meant to throw; should something still, say so in one line
    // rather than end with an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "quorvane-cli: unexpected failure: " << error.what() << "\n";
    } catch (...) {
        std::cerr << "quorvane-cli: unexpected failure\n";
    }
    return kExitBadInput;
}
