#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The desktop program's command line. Every argument after the program name names the report
// file to open, flags included; the last one wins. None of the usual switches is recognised.
class CQVSCommandLineInfo {
public:
    virtual ~CQVSCommandLineInfo() = default;
    // Called once per argument after the program name, in order; `param` is the argument
    // without its flag prefix when `isFlag`.
    virtual void ParseParam(const std::string& param, bool isFlag, bool isLast);

    // The report file to open; empty when none is named (then the program scans).
    std::string m_strReportFile;
};

// Hands each argument to `info.ParseParam` as the dialog framework's parser does: an argument
// that begins with "-" is a flag and loses that one "-". A leading "/" is no flag here: on this
// system it begins an absolute path, which must reach the file opening whole.
void ParseCommandLine(const std::vector<std::string>& arguments, CQVSCommandLineInfo& info);

namespace desktop {

// Shown (OK button, the application title as caption) when a 32-bit copy runs on a 64-bit
// system; not a string resource and never translated.
inline constexpr char16_t kWow64Refusal[] =
    u"Cannot run 32 bit Veltrona Quorvane on 64 bit machine";

// What start-up is told by the system before it decides.
struct StartUpFacts {
    // The arguments after the program name, each whole as the system split them.
    std::vector<std::string> arguments;
    // QUORVANE_MACHINE: a snapshot machine to scan instead of this one; empty counts as unset.
    std::optional<std::string> machineVariable;
    // The user's default language (a Windows language identifier).
    std::uint16_t userLanguage = 0x0409;
    // Whether the process runs as a 32-bit copy under a 64-bit system; false when unknown.
    bool runsUnder32BitEmulation = false;
};

enum class StartUpAction {
    // Show `refusal` and end without a window.
    Refuse,
    // Scan behind the progress window, then show the report.
    ScanThisMachine,
    // The same, on the snapshot machine in `file`.
    ScanSnapshot,
    // Read the report file `file` and show it. Never a scan, even when it cannot be read.
    OpenFile,
};

struct StartUpDecision {
    StartUpAction action = StartUpAction::ScanThisMachine;
    // The snapshot (ScanSnapshot) or the report file (OpenFile); empty otherwise.
    std::string file;
    // Every window, message and report time of the run is in this language, fixed before
    // anything is shown.
    std::uint16_t uiLanguage = 0;
    std::u16string refusal;
};

// Decides a start. Each start is a program of its own: a second copy that starts while one is
// showing does not hand over to it, and scans or opens for itself.
StartUpDecision DecideStartUp(const StartUpFacts& facts);

// What follows the scan or the opening.
enum class StartUpNext {
    ShowMainWindow,
    // End without a window and without a message of start-up's own.
    End,
};

// The progress window's result: IDCANCEL, a cancelled scan, ends the program silently.
inline constexpr int kIdCancel = 2;
StartUpNext NextAfterScan(int progressResult);
// Whether ReadReportFile read the file; its message has been shown when it did not, and no
// scan follows.
StartUpNext NextAfterOpen(bool read);

}  // namespace desktop
