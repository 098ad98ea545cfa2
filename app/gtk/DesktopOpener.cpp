#include "app/gtk/DesktopOpener.h"

#include <glib.h>

bool OpenWithDesktop(const std::string& target) {
    // Our targets are absolute paths and http(s) addresses; anything that begins with "-" would
    // be read as an option.
    if (target.empty() || target.front() == '-') {
        return false;
    }
    gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(target.c_str()), nullptr};
    // Searched on PATH as a shell would find it; the child is reaped by GLib.
    return g_spawn_async(nullptr, argv, nullptr,
                         static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                  G_SPAWN_STDERR_TO_DEV_NULL),
                         nullptr, nullptr, nullptr, nullptr) != FALSE;
}
