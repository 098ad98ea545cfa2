/*
 * Checks the Windows operating-system wrapper against what the system itself records. The reported
 * version is compared with the build number and service-pack text in the registry's CurrentVersion
 * key, read through the Windows registry wrapper, so a registry fault shows here too. The system
 * folder is compared with the expansion of %SystemRoot%\system32. Expansion is checked with
 * variables set through ScopedVariables, which each test or case makes for itself. Every test
 * builds its own wrapper with MakeWindowsOperatingSystem.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/registry/Registry.h"
#include "platform/system/OperatingSystem.h"
#include "platform/windows/registry/WindowsRegistry.h"
#include "platform/windows/system/WindowsOperatingSystem.h"
#include "tests/platform/windows/SystemReadings.h"
#include "tests/support/ScopedVariables.h"

namespace {

// A string value of the registry's native view, without its terminator.
std::u16string RegistryText(std::u16string_view path, std::u16string_view name) {
    std::unique_ptr<Registry> registry = MakeWindowsRegistry();
    std::unique_ptr<RegistryKey> key;
    if (registry->OpenKey(RegistryRoot::LocalMachine, path, win::KEY_READ, key) !=
        win::ERROR_SUCCESS) {
        // The results are placeholders rather than an empty string, so a failed read never matches
        // an expected value such as a build number.
        return u"(no key)";
    }
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Reads at most 1024 bytes, which is 512 UTF-16 units.
    if (key->QueryValue(name, type, data, 1024) != win::ERROR_SUCCESS) {
        return u"(no value)";
    }
    std::u16string text;
    // The data is little-endian UTF-16, so bytes 0x37, 0x00 become u'7'; an odd last byte has no
    // partner and is dropped.
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
    }
    // Cut at the first NUL so that the stored terminator, and anything after it, takes no part in
    // comparisons.
    return text.substr(0, text.find(u'\0'));
}

constexpr std::u16string_view kCurrentVersion = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

TEST(WindowsOperatingSystem, VersionIsTheOneTheRegistryRecords) {
    OsVersionInfo version;
    ASSERT_TRUE(MakeWindowsOperatingSystem()->GetVersionEx(version));
    EXPECT_EQ(version.platformId, win::VER_PLATFORM_WIN32_NT);
    EXPECT_GE(version.majorVersion, 5u);
    EXPECT_EQ(AsciiToUtf16(std::to_string(version.buildNumber)),
              RegistryText(kCurrentVersion, u"CurrentBuildNumber"));
    // A system without a service pack may have no CSDVersion value, so the text is compared only
    // when the value exists.
    std::u16string servicePack = RegistryText(kCurrentVersion, u"CSDVersion");
    if (servicePack != u"(no value)") {
        EXPECT_EQ(version.csdVersion, servicePack);
    }
}

TEST(WindowsOperatingSystem, SystemFolderIsTheSystemRootsSystem32) {
    std::unique_ptr<OperatingSystem> os = MakeWindowsOperatingSystem();
    std::optional<std::u16string> folder = os->GetSystemDirectory();
    ASSERT_TRUE(folder);
    // The expected path comes from the same wrapper's expansion, and the two spellings may differ
    // only in case, so the comparison ignores ASCII case.
    std::optional<std::u16string> expected =
        os->ExpandEnvironmentStrings(u"%SystemRoot%\\system32");
    ASSERT_TRUE(expected);
    EXPECT_TRUE(EqualsIgnoringAsciiCase(*folder, *expected))
        << Utf16ToUtf8(*folder) << " " << Utf16ToUtf8(*expected);
    EXPECT_TRUE(system_readings::IsFolder(*folder));
}

// Names match without case. An unset variable stays as written. In "100% %QUORVANE_EXPANSION%" the
// first two percent signs enclose the name " ", which is unset, so that part stays; the trailing
// percent is then alone, and the whole text is unchanged. Empty text still gives a value.
TEST(WindowsOperatingSystem, ExpandsSetVariablesAndLeavesTheRestAsWritten) {
    ScopedVariables variables;
    variables.Set("QUORVANE_EXPANSION", "value");
    const struct {
        std::u16string_view text;
        std::u16string_view expanded;
    } cases[] = {
        {u"a%QUORVANE_EXPANSION%b", u"avalueb"},
        {u"%quorvane_expansion%", u"value"},
        {u"%QUORVANE_UNSET_VARIABLE%", u"%QUORVANE_UNSET_VARIABLE%"},
        {u"100% %QUORVANE_EXPANSION%", u"100% %QUORVANE_EXPANSION%"},
        {u"50%", u"50%"},
        {u"", u""},
    };
    std::unique_ptr<OperatingSystem> os = MakeWindowsOperatingSystem();
    for (const auto& c : cases) {
        std::optional<std::u16string> expanded = os->ExpandEnvironmentStrings(c.text);
        ASSERT_TRUE(expanded) << Utf16ToUtf8(c.text);
        EXPECT_EQ(*expanded, c.expanded) << Utf16ToUtf8(c.text);
    }
}

// The system cuts one expansion to 32,767 characters with its terminator, and says nothing:
// what would reach that is refused rather than given cut.
TEST(WindowsOperatingSystem, ExpansionThatReachesTheSystemsLimitIsRefused) {
    std::unique_ptr<OperatingSystem> os = MakeWindowsOperatingSystem();
    const struct {
        std::size_t valueLength;
        std::size_t references;
        bool expands;
    } cases[] = {{32765, 1, true}, {32766, 1, false}, {20000, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueLength * c.references);
        ScopedVariables variables;
        variables.Set("QUORVANE_LONG", std::string(c.valueLength, 'x'));
        std::u16string text;
        for (std::size_t i = 0; i < c.references; ++i) {
            text += u"%QUORVANE_LONG%";
        }
        std::optional<std::u16string> expanded = os->ExpandEnvironmentStrings(text);
        ASSERT_EQ(expanded.has_value(), c.expands);
        if (expanded) {
            EXPECT_EQ(*expanded, std::u16string(c.valueLength, u'x'));
        }
    }
    // The limit applies to the result even when nothing is expanded: 40000 plain characters are
    // refused.
    EXPECT_FALSE(os->ExpandEnvironmentStrings(std::u16string(40000, u'y')));
}

}  // namespace
