#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "platform/linux/wmi/ClassLoaders.h"

// Class `className` as this machine fills it from `files`, by value (a test may loop over its
// instances); a class the machine does not fill fails the test and gives no instances.
inline WmiClass LoadLinuxClass(std::u16string_view className, const SystemFiles& files) {
    std::optional<WmiClass> loaded = LoadLinuxWmiClass(className, files);
    EXPECT_TRUE(loaded) << "this machine has no loader for " << testing::PrintToString(className);
    return loaded ? std::move(*loaded) : WmiClass{};
}
