/*
 * Checks the Windows registry wrapper against keys that the system's registry tool writes through
 * system_readings::RunRegTool, so each read is compared with data written by another program. The
 * fixture gives each test its own key under HKLM\SOFTWARE in both the 64-bit and the 32-bit view.
 * Tests add values and subkeys below it with Add, then open it with Open. The expected bytes come
 * from MemoryRegistry's StringData and MultiStringData, so the wrapper's raw data must match the
 * in-memory registry's layout. The last test reads the classes root without the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/windows/registry/WindowsRegistry.h"
#include "tests/platform/windows/SystemReadings.h"

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> bytes) {
    return std::vector<std::uint8_t>(bytes);
}

// These name the view explicitly, so the tests read the same view whatever the bitness of the test
// program.
constexpr std::uint32_t kRead64 = win::KEY_READ | win::KEY_WOW64_64KEY;
constexpr std::uint32_t kRead32 = win::KEY_READ | win::KEY_WOW64_32KEY;

// A key of this test's own under SOFTWARE in both views, each made by the registry tool with a
// value "View" that names its view; both are deleted afterwards. The name carries the process
// id, since test programs run side by side.
class WindowsRegistryTest : public ::testing::Test {
protected:
    // Each view's "View" value holds that view's own name, which lets a test tell which view a key
    // it opened came from. The registry tool returns 0 on success.
    void SetUp() override {
        name =
            u"QuorvaneRegistryTest-" + AsciiToUtf16(std::to_string(system_readings::ProcessId()));
        path = u"SOFTWARE\\" + name;
        for (std::u16string_view view : {u"64", u"32"}) {
            ASSERT_EQ(Add(u"/v View /t REG_SZ /d " + std::u16string(view), view), 0u);
        }
    }

    // The results are not checked, so the deletion is tried for both views even when SetUp stopped
    // part way.
    void TearDown() override {
        for (std::u16string_view view : {u"64", u"32"}) {
            system_readings::RunRegTool(u"delete " + Key() + u" /f /reg:" + std::u16string(view));
        }
    }

    // For example, with process id 1234 and below "Outer\Inner", this gives
    // HKLM\SOFTWARE\QuorvaneRegistryTest-1234\Outer\Inner.
    std::u16string Key(std::u16string_view below = u"") const {
        std::u16string key = u"HKLM\\" + path;
        return below.empty() ? key : key + u"\\" + std::u16string(below);
    }

    // /f lets reg overwrite without asking, and /reg: picks the view. Adding below a path also
    // makes its missing parent keys, as "Outer" for "Outer\Inner".
    std::uint32_t Add(const std::u16string& what, std::u16string_view view,
                      std::u16string_view below = u"") {
        return system_readings::RunRegTool(u"add " + Key(below) + u" " + what + u" /f /reg:" +
                                           std::u16string(view));
    }

    // Uses EXPECT rather than ASSERT because this function returns a value; callers then assert
    // that the key is not null.
    std::unique_ptr<RegistryKey> Open(std::uint32_t access) {
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(registry->OpenKey(RegistryRoot::LocalMachine, path, access, key),
                  win::ERROR_SUCCESS);
        return key;
    }

    std::u16string name;
    std::u16string path;
    std::unique_ptr<Registry> registry = MakeWindowsRegistry();
};

// The last case reaches the 32-bit key from the 64-bit view by its Wow6432Node path, and it must
// hold the same "32" value.
TEST_F(WindowsRegistryTest, EachViewHoldsItsOwnKey) {
    const struct {
        std::uint32_t access;
        std::u16string_view path;
        std::u16string view;
    } cases[] = {
        {kRead64, u"", u"64"},
        {kRead32, u"", u"32"},
        // A 64-bit system keeps the 32-bit view of SOFTWARE below Wow6432Node.
        {kRead64, u"Wow6432Node\\", u"32"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view.begin(), c.view.end()));
        std::u16string keyPath = u"SOFTWARE\\" + std::u16string(c.path) + name;
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(registry->OpenKey(RegistryRoot::LocalMachine, keyPath, c.access, key),
                  win::ERROR_SUCCESS);
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        // "view" is lowercase while SetUp wrote "View", so this also checks that value names match
        // without case. The 64-byte limit easily holds "64" or "32" with its terminator.
        ASSERT_EQ(key->QueryValue(u"view", type, data, 64), win::ERROR_SUCCESS);
        EXPECT_EQ(type, win::REG_SZ);
        EXPECT_EQ(data, MemoryRegistry::StringData(c.view));
    }
}

// The empty name stands for the key's default value, which /ve writes. reg reads \0 in the
// REG_MULTI_SZ argument as the separator. 4294967295 gives four 0xFF bytes, and REG_QWORD
// 0x0102030405060708 is stored little-endian as 8 down to 1.
TEST_F(WindowsRegistryTest, ValuesOfEachTypeAreTheirRawBytes) {
    const struct {
        std::u16string_view name;
        std::u16string_view arguments;
        std::uint32_t type;
        std::vector<std::uint8_t> data;
    } cases[] = {
        {u"Text", u"/t REG_SZ /d Abc", win::REG_SZ, MemoryRegistry::StringData(u"Abc")},
        {u"Expandable", u"/t REG_EXPAND_SZ /d %SystemRoot%\\x", win::REG_EXPAND_SZ,
         MemoryRegistry::StringData(u"%SystemRoot%\\x")},
        {u"Strings", u"/t REG_MULTI_SZ /d One\\0Two", win::REG_MULTI_SZ,
         MemoryRegistry::MultiStringData({u"One", u"Two"})},
        {u"Number", u"/t REG_DWORD /d 4294967295", win::REG_DWORD, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {u"Large", u"/t REG_QWORD /d 0x0102030405060708", win::REG_QWORD,
         Bytes({8, 7, 6, 5, 4, 3, 2, 1})},
        {u"Raw", u"/t REG_BINARY /d 00FF10", win::REG_BINARY, Bytes({0x00, 0xFF, 0x10})},
        {u"", u"/t REG_SZ /d Default", win::REG_SZ, MemoryRegistry::StringData(u"Default")},
    };
    for (const auto& c : cases) {
        std::u16string what = c.name.empty() ? u"/ve " : u"/v " + std::u16string(c.name) + u" ";
        ASSERT_EQ(Add(what + std::u16string(c.arguments), u"64"), 0u) << Utf16ToUtf8(c.arguments);
    }
    std::unique_ptr<RegistryKey> key = Open(kRead64);
    ASSERT_TRUE(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.arguments));
        std::u16string valueName(c.name);
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        ASSERT_EQ(key->QueryValue(valueName, type, data, 256), win::ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
        std::uint32_t size = 0;
        ASSERT_EQ(key->QueryValueSize(valueName, size), win::ERROR_SUCCESS);
        EXPECT_EQ(size, c.data.size());
        if (!c.data.empty()) {
            // A limit one byte below the size QueryValueSize reports gives ERROR_MORE_DATA and
            // leaves the data empty; no partial bytes are returned.
            EXPECT_EQ(key->QueryValue(valueName, type, data, size - 1), win::ERROR_MORE_DATA);
            EXPECT_TRUE(data.empty());
        }
    }

    // Enumerated, every value comes with the same type and bytes, the key's figures hold them
    // all, and the index after the last one ends the list.
    RegistryKeyInfo info;
    ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
    // The count is the cases plus "View", which SetUp wrote.
    EXPECT_EQ(info.values, std::size(cases) + 1);  // and "View"
    EXPECT_EQ(info.subKeys, 0u);
    std::size_t matched = 0;
    // The tests do not rely on enumeration order, so each value is matched by name. The name limit
    // adds one to maxValueNameLength because that figure leaves out the terminator.
    for (std::uint32_t index = 0; index < info.values; ++index) {
        std::u16string valueName;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        ASSERT_EQ(key->EnumValue(index, valueName, info.maxValueNameLength + 1, type, data,
                                 info.maxValueDataLength),
                  win::ERROR_SUCCESS);
        for (const auto& c : cases) {
            if (valueName == c.name) {
                EXPECT_EQ(type, c.type);
                EXPECT_EQ(data, c.data);
                ++matched;
            }
        }
    }
    // The case names are distinct, so each case matches exactly once.
    EXPECT_EQ(matched, std::size(cases));
    std::u16string valueName;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // Asking for the index equal to the value count ends the list.
    EXPECT_EQ(key->EnumValue(info.values, valueName, 256, type, data, 256),
              win::ERROR_NO_MORE_ITEMS);
}

TEST_F(WindowsRegistryTest, SubkeysAreListedAndOpenBelowTheirKey) {
    ASSERT_EQ(Add(u"/v Inner /t REG_DWORD /d 7", u"64", u"Outer\\Inner"), 0u);
    ASSERT_EQ(Add(u"/v Other /t REG_DWORD /d 1", u"64", u"Second"), 0u);
    std::unique_ptr<RegistryKey> key = Open(kRead64);
    ASSERT_TRUE(key);
    RegistryKeyInfo info;
    ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
    // Only direct subkeys are counted: Outer and Second, not Inner. The longest name, "Second"
    // with 6 characters, beats "Outer" with 5.
    EXPECT_EQ(info.subKeys, 2u);
    EXPECT_EQ(info.maxSubKeyLength, 6u);  // "Second"

    std::vector<std::u16string> names;
    // Enumeration runs until ERROR_NO_MORE_ITEMS, and the names are sorted before comparison
    // because their order is not part of the contract tested.
    for (std::uint32_t index = 0;; ++index) {
        std::u16string subKey;
        win::LSTATUS status = key->EnumKey(index, subKey, info.maxSubKeyLength + 1);
        if (status == win::ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(status, win::ERROR_SUCCESS);
        names.push_back(subKey);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Outer", u"Second"}));
    // Room for the name but not its terminator is too little.
    std::u16string cut;
    // names[0] is "Outer", 5 characters, so a limit of 5 has no room for the terminator.
    EXPECT_EQ(key->EnumKey(0, cut, static_cast<std::uint32_t>(names[0].size())),
              win::ERROR_MORE_DATA);

    std::unique_ptr<RegistryKey> inner;
    // The path spans two levels in mixed case, so this checks both nested opening and case-blind
    // key names.
    ASSERT_EQ(key->OpenSubKey(u"outer\\INNER", win::KEY_READ, inner), win::ERROR_SUCCESS);
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    // The limit of 4 bytes is exactly the size of a REG_DWORD.
    ASSERT_EQ(inner->QueryValue(u"Inner", type, data, 4), win::ERROR_SUCCESS);
    EXPECT_EQ(type, win::REG_DWORD);
    EXPECT_EQ(data, Bytes({7, 0, 0, 0}));
}

TEST_F(WindowsRegistryTest, MissingKeysAndValuesAreNotFound) {
    std::unique_ptr<RegistryKey> key = Open(kRead64);
    ASSERT_TRUE(key);
    std::unique_ptr<RegistryKey> missing;
    EXPECT_EQ(key->OpenSubKey(u"Absent", win::KEY_READ, missing), win::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(missing);
    // The parent key exists in the 32-bit view too, because SetUp made it there, so this failure
    // is due only to the missing child.
    EXPECT_EQ(registry->OpenKey(RegistryRoot::LocalMachine, path + u"\\Absent", kRead32, missing),
              win::ERROR_FILE_NOT_FOUND);
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
    EXPECT_EQ(key->QueryValue(u"Absent", type, data, 16), win::ERROR_FILE_NOT_FOUND);
    std::uint32_t size = 0;
    EXPECT_EQ(key->QueryValueSize(u"Absent", size), win::ERROR_FILE_NOT_FOUND);
    std::u16string subKey;
    // The fixture's key has no subkeys, so index 0 already ends the list.
    EXPECT_EQ(key->EnumKey(0, subKey, 256), win::ERROR_NO_MORE_ITEMS);
}

TEST(WindowsRegistry, OpensKeysOfTheClassesRoot) {
    std::unique_ptr<Registry> registry = MakeWindowsRegistry();
    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry->OpenKey(RegistryRoot::ClassesRoot, u"CLSID", win::KEY_READ, key),
              win::ERROR_SUCCESS);
    RegistryKeyInfo info;
    ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
    EXPECT_GT(info.subKeys, 0u);
}

}  // namespace
