#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collect/ScanSteps.h"
#include "platform/linux/wmi/ClassLoaders.h"

namespace {

std::vector<std::u16string> ScannedClasses() {
    std::vector<std::u16string> names;
    for (const ScanStep& step : ScanSteps()) {
        names.emplace_back(step.className);
    }
    return names;
}

std::vector<std::u16string> LoadedClasses() {
    std::vector<std::u16string> names;
    for (const LinuxWmiClass& entry : LinuxWmiClasses()) {
        names.emplace_back(entry.name);
    }
    return names;
}

// The machine fills exactly the classes the scan asks for: a class added to the scan without a
// loader would be an empty section on this machine, and a loader the scan never asks for is dead.
TEST(LinuxWmiClasses, AreTheClassesOfTheScan) {
    std::vector<std::u16string> loaded = LoadedClasses();
    for (const std::u16string& name : ScannedClasses()) {
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), name), 1)
            << "one loader for the scanned class " << testing::PrintToString(name);
    }
    std::vector<std::u16string> scanned = ScannedClasses();
    for (const std::u16string& name : loaded) {
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), name), scanned.end())
            << "a loader for a class the scan does not know: " << testing::PrintToString(name);
    }
}

TEST(LinuxWmiClasses, AreFoundByNameWhateverItsCase) {
    // An empty tree: every class loads, with nothing to fill it.
    SystemFiles nothing(testing::TempDir() + "/empty-tree-of-no-files");
    for (const std::u16string& name : LoadedClasses()) {
        std::u16string shouted = name;
        for (char16_t& c : shouted) {
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - u'a' + u'A');
        }
        EXPECT_TRUE(LoadLinuxWmiClass(shouted, nothing)) << testing::PrintToString(shouted);
    }
    EXPECT_FALSE(LoadLinuxWmiClass(u"Win32_Printer", nothing));
    EXPECT_FALSE(LoadLinuxWmiClass(u"", nothing));
}

}  // namespace
