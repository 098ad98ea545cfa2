#pragma once

#include <optional>
#include <string>
#include <string_view>

// One setting of the [global] section of smb.conf ("wins server", "workgroup", "realm").
// Setting names are compared as Samba compares them: without regard to case or to blanks
// ("WINS Server" is "winsserver"). Lines ending in a backslash continue on the next line;
// settings before the first section are global too. None when the setting is absent.
std::optional<std::string> FindSambaGlobalSetting(std::string_view text, std::string_view name);
