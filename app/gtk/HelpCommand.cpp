#include "app/gtk/HelpCommand.h"

#include <optional>
#include <string>

#include "app/desktop/HelpFile.h"
#include "app/gtk/DesktopOpener.h"
#include "localisation/Localisation.h"
#include "platform/posix/PrivateFolder.h"

void OpenHelpGuide(const ResourceModule& resources) {
    // A folder only this user can reach: a known name in a shared folder could be a link
    // planted by another user.
    std::optional<std::string> folder = shell::PrivateRuntimeFolder();
    if (!folder) {
        return;
    }
    if (std::optional<std::string> guide =
            desktop::WriteHelpFile(resources, GetUiLanguage(), *folder)) {
        OpenWithDesktop(*guide);
    }
}
