#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "localisation/MessageUi.h"
#include "platform/files/FileError.h"

// The file dialogs of Save As and Open, drawn by the desktop program.
class ReportFileDialogs {
public:
    virtual ~ReportFileDialogs() = default;
    // The path the user chose, starting from `initialPath`; nothing when cancelled.
    virtual std::optional<std::string> AskSavePath(WindowHandle owner,
                                                   const std::string& initialPath) = 0;
    // The report file the user chose, starting from `initialPattern` (a folder and "*.qvr").
    virtual std::optional<std::string> AskOpenPath(WindowHandle owner,
                                                   const std::string& initialPattern) = 0;
};

// What both dialogs offer.
inline constexpr char kReportFileFilter[] = "QVR Report Files (*.qvr)|*.qvr||";
inline constexpr char kReportDefaultExtension[] = "*.qvr";
// The extension of a report file's name.
inline constexpr char kReportFileExtension[] = ".qvr";

// The path Save As writes for the `chosen` one: ".qvr" is added unless the name already ends
// in "qvr", case as it stands ("report.QVR" gives "report.QVR.qvr").
std::string WithReportExtension(std::string chosen);

// The key container the report files' keys are made in.
inline constexpr char16_t kReportKeyContainer[] = u"Zembu";

// The message of a file operation that failed for `cause` (access denied, no space); 0 for a
// cause that has none.
unsigned FileErrorMessage(FileErrorCause cause);

// How a report-file operation ended. A failure names the error message the user is to be shown
// (0 where the program says nothing, as for a file error of another cause) and says for a
// terminal user what went wrong; the program that asked decides how to show it.
struct ReportFileResult {
    bool ok = true;
    unsigned messageId = 0;
    std::string failure;

    explicit operator bool() const { return ok; }
    static ReportFileResult Failed(unsigned messageId, std::string failure) {
        return {false, messageId, std::move(failure)};
    }
};

// Shows the failure's message, if it has one, as an error message box owned by `owner`.
void ShowReportFileFailure(WindowHandle owner, const ReportFileResult& result);

// The machine a report was scanned on, as the report's default file name needs it: its computer
// name, none when that cannot be read.
struct ScannedMachine {
    std::optional<std::u16string> computerName;
};

// Saving and opening the current report as .qvr files, for the window that holds the report
// text. Each operation returns what failed and shows nothing; the owner and dialogs are those
// of the window it works for.
class ReportFiles {
public:
    ReportFiles(std::u16string& reportXml, WindowHandle owner = nullptr,
                ReportFileDialogs* dialogs = nullptr);

    // The report was scanned on `machine`: its default name is that machine's, a snapshot's as
    // much as this computer's. Without this call it is this computer's, as for a report opened
    // from a file.
    void ScannedOn(std::optional<ScannedMachine> machine) { m_scannedOn = std::move(machine); }
    // The default file of a new report: Documents/Veltrona/Quorvane/Reports/QVR_<computer
    // name>_<local time>.qvr, the folders made on the way.
    ReportFileResult BuildDefaultReportPath(std::string& path);
    // Encrypts the current report into `path`. The file is replaced only once the new one is
    // completely written, so a failed save leaves what was there.
    ReportFileResult WriteReportFile(const std::string& path);
    // Encrypts the current report into a new file named `path` (a default name) or, when a file
    // of that name exists, the next free one (QVR_..._2026-12-13-04-10-08-2.qvr, then -3 ...):
    // a report saved in the same second as another never takes its place. Each name is created
    // exclusively; `path` receives the one used.
    ReportFileResult WriteNewReportFile(std::string& path);
    // Asks where to save and saves there; a cancelled choice is no failure.
    ReportFileResult SaveReportAs();
    // Reads, decrypts and checks `path`; on success it becomes the current report, with its
    // Report_Time shown in the reader's language and time zone.
    ReportFileResult ReadReportFile(const std::string& path);
    // Asks for a report file and reads it; ok when the current report was replaced. A cancelled
    // choice is not ok and has nothing to say (no message, no failure).
    ReportFileResult OpenReport();
    // The folder and pattern the Open dialog starts with; creates nothing that stays.
    std::string InitialOpenPattern();

    std::u16string GetReportDisplayTime() const;
    static std::u16string GetReportVersion(const std::u16string& text);
    // Whether the text's format version, blanks around it aside, is the one this program reads.
    static bool HasSupportedVersion(const std::u16string& text);
    // Sets the first attribute value of element `name`'s start tag, escaped as the report writer
    // escapes values; a text without that element stays as it is.
    static void SetHeaderValue(std::u16string_view name, std::u16string_view value,
                               std::u16string& text);
    // Makes the report files' key container (on a first run its key pairs take longer than a
    // scan) and loads the cipher, ahead of a save that will follow, on any thread; the save
    // does the same again if this failed or was not called.
    static void PrepareEncryption();

private:
    // The current report as a report file holds it; what failed when it cannot be made.
    ReportFileResult EncryptedReport(std::string& bytes);

    std::u16string& m_strReportXml;
    WindowHandle m_hOwner;
    ReportFileDialogs* m_pDialogs;
    std::optional<ScannedMachine> m_scannedOn;
};

// The FILETIME a report's raw DateTime holds: two signed decimal 32-bit numbers, high half and
// low half, separated by one blank. Nothing for any other text.
std::optional<std::int64_t> ParseRawTimestamp(std::u16string_view raw);
