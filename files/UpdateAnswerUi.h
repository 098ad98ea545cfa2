#pragma once

// The three answers of the update check, each shown as its dialog (modal; its result is not
// used). The desktop program draws them; a terminal prints them.
class UpdateAnswerUi {
public:
    virtual ~UpdateAnswerUi() = default;
    // A newer release is available, with the page to download it from.
    virtual void ShowDownLoadDlg() = 0;
    // This is the latest release.
    virtual void ShowLatestDlg() = 0;
    // The update server could not be asked or gave no answer it knows.
    virtual void ShowUpdateFailedDlg() = 0;
};
