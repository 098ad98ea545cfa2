/*
 * Runs the check-updates command: it uses the default update server, or one parsed from a given
 * URL, and hands CheckForUpdates a terminal implementation of UpdateAnswerUi.
 * TerminalUpdateAnswers turns each dialog callback into a keyword line followed by the dialog's
 * paragraphs on the output stream, and records whether the failure dialog was shown. The exit
 * status is read from that record after CheckForUpdates returns, so it depends only on whether
 * ShowUpdateFailedDlg was called.
 */
#include "app/cli/CheckUpdatesCommand.h"

#include <optional>
#include <ostream>

#include "app/cli/Commands.h"
#include "files/MakerAddresses.h"
#include "files/UpdateCheck.h"

namespace {

// The three dialogs' English texts, one line a paragraph, for a terminal.
class TerminalUpdateAnswers final : public UpdateAnswerUi {
public:
    explicit TerminalUpdateAnswers(std::ostream& output) : out(output) {}

    void ShowDownLoadDlg() override {
        Show("update", {"A new version of Veltrona Quorvane Standard is available.",
                        std::string("Please visit ") + maker_address::kDownloadPage +
                            " to download the latest version."});
    }
    void ShowLatestDlg() override {
        Show("latest", {"You are using the latest version of Veltrona Quorvane Standard."});
    }
    void ShowUpdateFailedDlg() override {
        Show("failed", {"Unable to contact the Veltrona Update Server.",
                        "Please check your internet connection and try again.",
                        std::string("If the problem continues, please call Veltrona Technical "
                                    "Support on ") +
                            maker_address::kSupportPhone + "."});
        // Set after printing; the other two answers leave it false, and so give kExitOk.
        failed = true;
    }

    bool Failed() const { return failed; }

private:
    void Show(const char* answer, std::initializer_list<std::string> lines) {
        out << answer << '\n';
        for (const std::string& line : lines) {
            out << line << '\n';
        }
        out.flush();
    }

    std::ostream& out;
    bool failed = false;
};

}  // namespace

int RunCheckUpdatesCommand(const std::string& serverUrl, std::ostream& out, std::ostream& err) {
    UpdateServer server = DefaultUpdateServer();
    // An empty URL keeps the default server, and a URL that does not parse is refused before any
    // update check starts.
    if (!serverUrl.empty()) {
        std::optional<UpdateServer> other = ParseUpdateServerUrl(serverUrl);
        if (!other) {
            err << "quorvane-cli: the server '" << serverUrl
                << "' is not of the form http://HOST[:PORT]\n";
            return kExitBadInput;
        }
        server = *other;
    }
    TerminalUpdateAnswers answers(out);
    CheckForUpdates(BuildVersionSource(), answers, server);
    return answers.Failed() ? kExitUpdateCheckFailed : kExitOk;
}
