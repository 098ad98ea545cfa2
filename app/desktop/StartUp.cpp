/*
 * Reads the command line and the start-up facts into one decision, and turns the outcome of the
 * scan or the opening into whether the main window follows.
 */
#include "app/desktop/StartUp.h"

#include "localisation/Localisation.h"

void CQVSCommandLineInfo::ParseParam(const std::string& param, bool /*isFlag*/, bool /*isLast*/) {
    // Overwrites on every call, so the last argument wins; an argument of just "-" loses its
    // prefix and leaves the name empty.
    m_strReportFile = param;
}

void ParseCommandLine(const std::vector<std::string>& arguments, CQVSCommandLineInfo& info) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isFlag = !argument.empty() && argument.front() == '-';
        info.ParseParam(isFlag ? argument.substr(1) : argument, isFlag, i + 1 == arguments.size());
    }
}

namespace desktop {

StartUpDecision DecideStartUp(const StartUpFacts& facts) {
    StartUpDecision decision;
    decision.uiLanguage = UiLanguageForUserLanguage(facts.userLanguage);
    // The UI language is already set here, so a refusing decision carries it too.
    if (facts.runsUnder32BitEmulation) {
        decision.action = StartUpAction::Refuse;
        decision.refusal = kWow64Refusal;
        return decision;
    }
    CQVSCommandLineInfo commandLine;
    ParseCommandLine(facts.arguments, commandLine);
    // A named file comes before the machine variable, which comes before scanning this machine.
    if (!commandLine.m_strReportFile.empty()) {
        decision.action = StartUpAction::OpenFile;
        decision.file = commandLine.m_strReportFile;
    } else if (facts.machineVariable && !facts.machineVariable->empty()) {
        decision.action = StartUpAction::ScanSnapshot;
        decision.file = *facts.machineVariable;
    } else {
        decision.action = StartUpAction::ScanThisMachine;
    }
    return decision;
}

StartUpNext NextAfterScan(int progressResult) {
    // Only IDCANCEL ends the run; any other result shows the window.
    return progressResult == kIdCancel ? StartUpNext::End : StartUpNext::ShowMainWindow;
}

StartUpNext NextAfterOpen(bool read) {
    return read ? StartUpNext::ShowMainWindow : StartUpNext::End;
}

}  // namespace desktop
