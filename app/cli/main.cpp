#include <unistd.h>
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/cli/CheckUpdatesCommand.h"
#include "app/cli/Commands.h"
#include "app/cli/HtmlCommand.h"
#include "app/cli/ScanCommand.h"
#include "app/cli/SendCommand.h"
#include "app/localisation/Localisation.h"
#include "platform/mail/CurlMailSystem.h"

namespace {

// Set by Ctrl-C; the scan treats it as the Cancel button.
volatile std::sig_atomic_t cancelRequested = 0;

extern "C" void RequestCancel(int) {
    cancelRequested = 1;
}

void AddTextOutputOptions(CLI::App* command, TextOutputOptions& options, const char* fileHelp) {
    command->add_option("FILE", options.file, fileHelp)->required();
    command->add_option("--output,-o", options.output, "write here instead of standard output");
    command->add_flag("--utf16", options.utf16,
                      "write UTF-16LE, byte for byte as the program holds the text");
}

}  // namespace

int main(int argc, char** argv) {
    ChooseUiLanguage();

    CLI::App app{"Quorvane support report, for terminals and scripts"};
    app.require_subcommand(1);
    int language = 0;
    app.add_option("--lang", language,
                   "UI language: 1033 English, 1031 German, 1036 French, 1041 Japanese, "
                   "2052 Chinese (Simplified), 3082 Spanish")
        ->check(CLI::IsMember({1033, 1031, 1036, 1041, 2052, 3082}));

    TextOutputOptions xmlOptions;
    CLI::App* xml = app.add_subcommand(
        "xml", "Read a report (.qvr, or text in UTF-16 or UTF-8) and write its text back");
    AddTextOutputOptions(xml, xmlOptions, "report file or report text");

    std::string getFile;
    std::string getPath;
    CLI::App* get =
        app.add_subcommand("get", "Print the value a path names, such as _/Machine/DateTime");
    get->add_option("FILE", getFile, "report file or report text")->required();
    get->add_option("PATH", getPath, "slash-separated path")->required();

    TextOutputOptions decryptOptions;
    CLI::App* decrypt =
        app.add_subcommand("decrypt", "Open a .qvr report file and write its report text");
    AddTextOutputOptions(decrypt, decryptOptions, "report file (.qvr)");

    std::string encryptFile;
    std::string encryptOutput;
    CLI::App* encrypt = app.add_subcommand("encrypt", "Store a report text as a .qvr report file");
    encrypt->add_option("FILE", encryptFile, "report text (UTF-16 or UTF-8)")->required();
    encrypt->add_option("--output,-o", encryptOutput, "the .qvr file to write")->required();

    ScanOptions scanOptions;
    bool quiet = false;
    CLI::App* scan = app.add_subcommand(
        "scan", "Scan this machine (or a snapshot of one) into a report file and say where");
    scan->add_option("--machine", scanOptions.machineFile,
                     "a machine described in a snapshot file (default: $QUORVANE_MACHINE, "
                     "else this machine)");
    scan->add_option("--output,-o", scanOptions.output,
                     "the .qvr file (default: a new file in the Reports folder)");
    scan->add_option("--xml", scanOptions.xmlOutput, "also write the report text here (UTF-8)");
    scan->add_flag("--quiet,-q", quiet, "no progress bar");

    std::string updateServer;
    CLI::App* checkUpdates =
        app.add_subcommand("check-updates",
                           "Ask the update server whether a newer release exists; exit status 0 "
                           "for an answer, 1 when there was none");
    checkUpdates->add_option("--server", updateServer,
                             "another update server, http://HOST[:PORT] (staging, tests)");

    SendOptions sendOptions;
    std::string sendProfile;
    CLI::App* send = app.add_subcommand(
        "send",
        "Send a report to the support desk as the Send button does; exit status 0 when "
        "sent, 1 when not");
    send->add_option("FILE", sendOptions.file, "report file or report text")->required();
    send->add_option("--name", sendOptions.name, "contact name");
    send->add_option("--email", sendOptions.email, "contact e-mail address");
    send->add_option("--ticket", sendOptions.ticket, "support ticket number");
    send->add_option("--phone", sendOptions.phone, "phone number");
    send->add_option("--comment", sendOptions.comment, "comment");
    CLI::Option* profileOption = send->add_option(
        "--profile", sendProfile, "mail profile (default: the first in alphabetical order)");

    std::string htmlFile;
    std::string htmlFolder;
    CLI::App* html = app.add_subcommand(
        "html", "Write the report view as a folder any browser opens (index.html), in the UI "
                "language or --lang");
    html->add_option("FILE", htmlFile, "report file or report text")->required();
    html->add_option("--output,-o", htmlFolder, "the folder to write")->required();

    // --lang may stand before or after the subcommand.
    for (CLI::App* command : {xml, get, decrypt, encrypt, scan, checkUpdates, send, html}) {
        command->fallthrough();
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::cerr << "quorvane-cli: " << error.what() << " (see --help)\n";
        return kExitBadInput;
    }
    if (language != 0) {
        OverrideUiLanguage(static_cast<std::uint16_t>(language));
    }

    if (xml->parsed()) {
        return RunXmlCommand(xmlOptions, std::cout, std::cerr);
    }
    if (get->parsed()) {
        return RunGetCommand(getFile, getPath, std::cout, std::cerr);
    }
    if (scan->parsed()) {
        if (scanOptions.machineFile.empty()) {
            if (const char* snapshot = std::getenv("QUORVANE_MACHINE"); snapshot && *snapshot) {
                scanOptions.machineFile = snapshot;
            }
        }
        scanOptions.showProgress = !quiet && isatty(STDERR_FILENO);
        struct sigaction action {};
        action.sa_handler = RequestCancel;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        return RunScanCommand(scanOptions, cancelRequested, std::cout, std::cerr);
    }
    if (checkUpdates->parsed()) {
        return RunCheckUpdatesCommand(updateServer, std::cout, std::cerr);
    }
    if (send->parsed()) {
        if (profileOption->count() > 0) {
            sendOptions.profile = sendProfile;
        }
        CurlMailSystem mail;
        return RunSendCommand(sendOptions, mail, std::cout, std::cerr);
    }
    if (html->parsed()) {
        return RunHtmlCommand(htmlFile, htmlFolder, std::cout, std::cerr);
    }
    if (decrypt->parsed()) {
        return RunDecryptCommand(decryptOptions, std::cout, std::cerr);
    }
    return RunEncryptCommand(encryptFile, encryptOutput, std::cerr);
}
