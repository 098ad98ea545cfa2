#include "app/desktop/WorkAwayFromWindow.h"

#include "files/UpdateCheck.h"

// Apart from the mail's part: the update check needs the HTTP implementation, which not every
// system's build links.
namespace desktop {

namespace {

// Keeps which dialog the check chose, to be shown later where the window lives.
class ChosenUpdateAnswer final : public UpdateAnswerUi {
public:
    void ShowDownLoadDlg() override { chosen = &UpdateAnswerUi::ShowDownLoadDlg; }
    void ShowLatestDlg() override { chosen = &UpdateAnswerUi::ShowLatestDlg; }
    void ShowUpdateFailedDlg() override { chosen = &UpdateAnswerUi::ShowUpdateFailedDlg; }

    void ShowThrough(UpdateAnswerUi& answers) const {
        if (chosen) {
            (answers.*chosen)();
        }
    }

private:
    void (UpdateAnswerUi::*chosen)() = nullptr;
};

}  // namespace

void CheckForUpdatesAwayFromWindow(const ProgramVersionSource& versionSource,
                                   UpdateAnswerUi& answers, const UpdateServer& server,
                                   const AwayFromWindow& away) {
    ChosenUpdateAnswer chosen;
    away([&] { CheckForUpdates(versionSource, chosen, server); });
    chosen.ShowThrough(answers);
}

}  // namespace desktop
