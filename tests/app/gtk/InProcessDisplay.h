#pragma once

#include <gtest/gtest.h>

#include "tests/app/gtk/PrivateDisplay.h"

// Tests whose windows are drawn in the test program itself: GTK is opened once per program on a
// private display that lasts until the program ends, since GTK cannot move to another.
class InProcessDisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
};
