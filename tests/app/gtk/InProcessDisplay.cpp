/*
 * Opens GTK once per test program on a PrivateDisplay and then sets English as the UI language
 * before each test.
 */
#include "tests/app/gtk/InProcessDisplay.h"

#include <gtk/gtk.h>

#include "localisation/Localisation.h"

namespace {

struct OpenedDisplay {
    PrivateDisplay display;
    bool opened = false;

    OpenedDisplay() {
        if (display.Started()) {
            display.Enter();
            opened = gtk_init_check(nullptr, nullptr);
        }
    }
};

}  // namespace

void InProcessDisplayTest::SetUp() {
    // Created on the first SetUp and kept until the program exits, when its destructor stops the X
    // server.
    static OpenedDisplay shared;
    ASSERT_TRUE(shared.display.Started()) << shared.display.Failure();
    ASSERT_TRUE(shared.opened);
    OverrideUiLanguage(kUiEnglish);
}
