/*
 * Holds the installed hooks; TestHooks falls back to a static instance that does nothing.
 */
#include "app/gtk/DesktopTestHooks.h"

namespace {

DesktopTestHooks* installed = nullptr;

}  // namespace

DesktopTestHooks& TestHooks() {
    static DesktopTestHooks none;
    return installed ? *installed : none;
}

void InstallTestHooks(DesktopTestHooks& hooks) {
    installed = &hooks;
}
