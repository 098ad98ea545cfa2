/*
 * Checks the Windows version-resource wrapper on kernel32.dll in the system folder, and on paths
 * that carry no version resource. The free helpers GetFileProductVersion, GetFileFixedVersion and
 * QueryVersionString all read from this one wrapper. The test checks that their answers agree with
 * each other and with the resource's fixed block.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/TextEncoding.h"
#include "platform/version/VersionResource.h"
#include "platform/windows/version/WindowsVersionResources.h"
#include "tests/platform/windows/SystemReadings.h"

namespace {

std::u16string SystemFile(std::u16string_view name) {
    return system_readings::SystemFolder() + u"\\" + std::u16string(name);
}

TEST(WindowsVersionResources, SystemLibraryCarriesItsVersions) {
    std::unique_ptr<VersionResources> resources = MakeWindowsVersionResources();
    std::u16string kernel = SystemFile(u"kernel32.dll");
    std::optional<VersionResource> resource = resources->GetFileVersionInfo(kernel);
    ASSERT_TRUE(resource);
    ASSERT_FALSE(resource->translations.empty());
    ASSERT_TRUE(resource->fixed);

    // Its product version in text, read through the first translation, begins with the numbers
    // of the fixed block.
    std::u16string text;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t revision = 0;
    ASSERT_TRUE(
        GetFileProductVersion(*resources, kernel, &text, 64, &major, &minor, &build, &revision));
    ASSERT_FALSE(text.empty());
    // productVersionMS holds major in its high 16 bits and minor in its low 16 bits; 0x00060001,
    // for instance, gives 6 and 1.
    EXPECT_EQ(major, resource->fixed->productVersionMS >> 16) << Utf16ToUtf8(text);
    EXPECT_EQ(minor, resource->fixed->productVersionMS & 0xFFFF) << Utf16ToUtf8(text);
    std::optional<std::u16string> fixed = GetFileFixedVersion(*resources, kernel);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->substr(0, fixed->find(u'.', fixed->find(u'.') + 1)),
              text.substr(0, text.find(u'.', text.find(u'.') + 1)));

    // Every translation must carry a non-empty ProductVersion, and the returned text must not
    // include the stored terminator.
    for (std::uint32_t translation : resource->translations) {
        std::optional<std::u16string> product =
            QueryVersionString(*resource, translation, u"ProductVersion");
        ASSERT_TRUE(product) << translation;
        EXPECT_FALSE(product->empty());
        EXPECT_EQ(product->find(u'\0'), std::u16string::npos);
    }
}

TEST(WindowsVersionResources, FilesWithoutAResourceHaveNone) {
    std::unique_ptr<VersionResources> resources = MakeWindowsVersionResources();
    // An absent file, a file that has no version resource, and an empty path must each give no
    // value.
    const std::u16string cases[] = {
        SystemFile(u"QuorvaneAbsent.dll"),
        system_readings::WindowsFolder() + u"\\win.ini",
        u"",
    };
    for (const std::u16string& path : cases) {
        EXPECT_FALSE(resources->GetFileVersionInfo(path)) << Utf16ToUtf8(path);
    }
}

}  // namespace
