/*
 * Checks that EnvironmentValue returns a variable's text, and an empty string for a variable never
 * set.
 */
#include "base/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(EnvironmentValueTest, ValueOrEmptyWhenNotSet) {
#ifdef _WIN32
    // _putenv_s on Windows, setenv with overwrite elsewhere.
    _putenv_s("QUORVANE_BASE_TEST_VALUE", "a value");
#else
    setenv("QUORVANE_BASE_TEST_VALUE", "a value", 1);
#endif
    EXPECT_EQ(EnvironmentValue("QUORVANE_BASE_TEST_VALUE"), "a value");
    EXPECT_EQ(EnvironmentValue("QUORVANE_BASE_TEST_NEVER_SET"), "");
}

}  // namespace
