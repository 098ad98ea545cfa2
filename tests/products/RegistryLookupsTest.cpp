/*
 * Tests the registry lookup helpers against an in-memory registry that SetUp fills with keys in
 * the native view, the Wow6432Node view or both, some of them with access denied, plus values of
 * unusual sizes and types. Each test walks a table of cases, and SCOPED_TRACE names the row so a
 * failed expectation shows which case broke. The key tests check the order of the views and when
 * one falls back to the other. The value tests check buffer bounds, data types and what is left in
 * the output argument. The .NET subkey scan and path joining each build their own fresh registry
 * or string per case.
 */
#include "products/RegistryLookups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/registry/MemoryRegistry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Short aliases for the two roots the cases use; HKCR is only used to show that a key stored under
// HKLM is not found under another root.
constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
constexpr RegistryRoot HKCR = RegistryRoot::ClassesRoot;

// Encodes each UTF-16 code unit little-endian, low byte first, and appends no terminator; u"abc"
// gives the six bytes 61 00 62 00 63 00. The values named NoNul and MultiNoEnd use it to hold data
// with no closing NUL.
Bytes Units(std::u16string_view text) {
    Bytes data;
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return data;
}

// Keys in the native view, the 32-bit view or both, and values of every awkward shape.
class RegistryLookupsTest : public testing::Test {
protected:
    // Both has Name in both views, and OnlyWow only in the 32-bit view. Locked is denied natively
    // but has a readable 32-bit copy. LockedOnly exists only natively and is denied. WowLocked
    // exists only in the 32-bit view and is denied. Together these cover every order of success,
    // denial and absence across the two views.
    void SetUp() override {
        String(u"SOFTWARE\\Vendor\\Both", u"Name", u"native");
        String(u"SOFTWARE\\Wow6432Node\\Vendor\\Both", u"Name", u"wow");
        String(u"SOFTWARE\\Wow6432Node\\Vendor\\Both", u"OnlyWow", u"y");
        String(u"SOFTWARE\\Wow6432Node\\Vendor\\Old", u"Name", u"old");
        Set(u"SOFTWARE\\Wow6432Node\\Vendor\\Old", u"Count", win::REG_DWORD,
            MemoryRegistry::DwordData(7));
        Set(u"SOFTWARE\\Wow6432Node\\Vendor\\Old", u"Langs", win::REG_MULTI_SZ,
            MemoryRegistry::MultiStringData({u"en", u"fr"}));
        registry.AddKey(HKLM, u"SOFTWARE\\Vendor\\Locked");
        registry.DenyAccess(HKLM, u"SOFTWARE\\Vendor\\Locked");
        String(u"SOFTWARE\\Wow6432Node\\Vendor\\Locked", u"Name", u"wow-locked");
        registry.AddKey(HKLM, u"SOFTWARE\\Vendor\\LockedOnly");
        registry.DenyAccess(HKLM, u"SOFTWARE\\Vendor\\LockedOnly");
        registry.AddKey(HKLM, u"SOFTWARE\\Wow6432Node\\Vendor\\WowLocked");
        registry.DenyAccess(HKLM, u"SOFTWARE\\Wow6432Node\\Vendor\\WowLocked");

        // Every value shape the readers are tested on lives under this one native key, so these
        // cases never need a view fallback.
        const std::u16string values = u"SOFTWARE\\Vendor\\Values";
        String(values, u"Text", u"hello");
        String(values, u"Empty", u"");
        // A REG_SZ value with zero bytes of data, unlike Empty, which holds a terminated empty
        // string.
        Set(values, u"ZeroSize", win::REG_SZ, {});
        Set(values, u"NoNul", win::REG_SZ, Units(u"abc"));
        // 1023 characters is expected to just fit the string reader's buffer, and 1024 is expected
        // not to fit; the two values pin that boundary.
        String(values, u"Long1023", std::u16string(1023, u'x'));
        String(values, u"Long1024", std::u16string(1024, u'x'));
        Set(values, u"Binary", win::REG_BINARY, MemoryRegistry::StringData(u"hi"));
        Set(values, u"Dword", win::REG_DWORD, MemoryRegistry::DwordData(0xFFFFFFFF));
        // Only two bytes of DWORD data, 34 12, which the reader is expected to return as 0x1234.
        Set(values, u"Short", win::REG_DWORD, {0x34, 0x12});
        Set(values, u"Wide", win::REG_QWORD, Bytes(8, 1));
        Set(values, u"Multi", win::REG_MULTI_SZ, MemoryRegistry::MultiStringData({u"a", u"bc"}));
        Set(values, u"MultiFirstEmpty", win::REG_MULTI_SZ,
            MemoryRegistry::MultiStringData({u"", u"x"}));
        // The code units a, NUL, b with no terminator after b and no final empty string, which is
        // expected to read as two strings.
        Set(values, u"MultiNoEnd", win::REG_MULTI_SZ, Units(std::u16string_view(u"a\0b", 3)));
        // A single string of 1100 code units, which the multi-string reader is expected to reject
        // as larger than its buffer.
        Set(values, u"MultiLong", win::REG_MULTI_SZ,
            MemoryRegistry::MultiStringData({std::u16string(1100, u'm')}));
    }

    // Every value in the fixture is written under HKLM; the path alone selects the view, with the
    // Wow6432Node segment marking the 32-bit one.
    void Set(std::u16string_view path, std::u16string_view name, std::uint32_t type, Bytes data) {
        registry.SetValue(HKLM, path, name, type, std::move(data));
    }
    void String(std::u16string_view path, std::u16string_view name, std::u16string_view text) {
        Set(path, name, win::REG_SZ, MemoryRegistry::StringData(text));
    }

    MemoryRegistry registry;
};

// A key counts as present when it opens in either view. The lookup ignores case, since the
// lower-case path finds Old. A natively denied key still counts through its 32-bit copy, but
// LockedOnly, with nothing to fall back on, does not. An empty path is never found.
TEST_F(RegistryLookupsTest, RegKeyExistsLooksInBothViews) {
    struct Case {
        RegistryRoot root;
        std::u16string_view path;
        bool exists;
    };
    const Case cases[] = {
        {HKLM, u"SOFTWARE\\Vendor\\Both", true},
        {HKLM, u"software\\vendor\\old", true},     // 32-bit view only
        {HKLM, u"SOFTWARE\\Vendor\\Locked", true},  // locked natively, open in the 32-bit view
        {HKLM, u"SOFTWARE\\Vendor\\LockedOnly", false},
        {HKLM, u"SOFTWARE\\Vendor\\Missing", false},
        {HKLM, u"", false},
        {HKCR, u"SOFTWARE\\Vendor\\Both", false},
    };
    for (const Case& c : cases) {
        // Narrows each char16_t to char for the trace message, which is enough for these ASCII
        // paths.
        SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(RegKeyExists(registry, c.root, c.path), c.exists);
    }
}

// The native view is read first. Once the native key opens, a value missing there is not looked
// for in the 32-bit view, as OnlyWow shows. Value names ignore case (text finds Text), and the
// data type is not checked. The returned flag does not simply report a hit: a missing value,
// zero-size data and over-long text all return true and keep the caller's text, while an empty
// string sets out to empty and returns false.
TEST_F(RegistryLookupsTest, RegReadStringReadsIntoABoundedBuffer) {
    struct Case {
        const char* what;
        std::u16string_view path;
        std::u16string_view value;
        std::u16string before;
        bool found;
        std::u16string after;
    };
    const std::u16string_view values = u"SOFTWARE\\Vendor\\Values";
    const Case cases[] = {
        {"native view first", u"SOFTWARE\\Vendor\\Both", u"Name", u"", true, u"native"},
        {"32-bit view", u"SOFTWARE\\Vendor\\Old", u"Name", u"", true, u"old"},
        {"no fallback once the native key opens", u"SOFTWARE\\Vendor\\Both", u"OnlyWow", u"", false,
         u""},
        {"locked natively", u"SOFTWARE\\Vendor\\Locked", u"Name", u"", true, u"wow-locked"},
        {"missing key", u"SOFTWARE\\Vendor\\Missing", u"Name", u"", false, u""},
        {"string", values, u"text", u"", true, u"hello"},
        {"missing value keeps earlier text", values, u"Missing", u"kept", true, u"kept"},
        {"empty data is not read", values, u"ZeroSize", u"kept", true, u"kept"},
        {"empty string is assigned", values, u"Empty", u"kept", false, u""},
        {"no terminator", values, u"NoNul", u"", true, u"abc"},
        {"fills the buffer", values, u"Long1023", u"", true, std::u16string(1023, u'x')},
        {"longer than the buffer", values, u"Long1024", u"kept", true, u"kept"},
        {"type not checked", values, u"Binary", u"", true, u"hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from c.before lets a row tell whether the read overwrote the caller's text or
        // left it alone.
        std::u16string out = c.before;
        EXPECT_EQ(RegReadString(registry, HKLM, c.path, c.value, out), c.found);
        EXPECT_EQ(out, c.after);
    }
}

// Up to four bytes of data are read little-endian into out, so the two bytes 34 12 give 0x1234.
// Eight bytes, zero bytes, a missing value and a missing key all return false.
TEST_F(RegistryLookupsTest, RegReadDwordReadsAtMostFourBytes) {
    struct Case {
        const char* what;
        std::u16string_view path;
        std::u16string_view value;
        bool found;
        std::uint32_t out;
    };
    const std::u16string_view values = u"SOFTWARE\\Vendor\\Values";
    const Case cases[] = {
        {"all bits", values, u"Dword", true, 0xFFFFFFFF},
        {"32-bit view", u"SOFTWARE\\Vendor\\Old", u"Count", true, 7},
        {"two bytes", values, u"Short", true, 0x1234},
        {"eight bytes do not fit", values, u"Wide", false, 99},
        {"no data", values, u"ZeroSize", false, 99},
        {"missing value", values, u"Missing", false, 99},
        {"missing key", u"SOFTWARE\\Vendor\\Missing", u"Count", false, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 99 never appears as stored data, so finding it afterwards proves that a failed read left
        // out untouched.
        std::uint32_t out = 99;
        EXPECT_EQ(RegReadDword(registry, HKLM, c.path, c.value, out), c.found);
        EXPECT_EQ(out, c.out);
    }
}

// Each string is appended to out followed by one blank, so a and bc give "a bc " and any earlier
// text is kept in front. An empty first string ends the list at once and returns false. Data with
// no final terminator still yields both strings. A string longer than the buffer adds nothing and
// returns false.
TEST_F(RegistryLookupsTest, RegReadMultiStringJoinsWithBlanks) {
    struct Case {
        const char* what;
        std::u16string_view path;
        std::u16string_view value;
        std::u16string before;
        bool found;
        std::u16string after;
    };
    const std::u16string_view values = u"SOFTWARE\\Vendor\\Values";
    const Case cases[] = {
        {"two strings", values, u"Multi", u"", true, u"a bc "},
        {"32-bit view", u"SOFTWARE\\Vendor\\Old", u"Langs", u"", true, u"en fr "},
        {"appends", values, u"Multi", u"x ", true, u"x a bc "},
        {"first string empty", values, u"MultiFirstEmpty", u"", false, u""},
        {"no final terminator", values, u"MultiNoEnd", u"", true, u"a b "},
        {"longer than the buffer", values, u"MultiLong", u"", false, u""},
        {"missing key", u"SOFTWARE\\Vendor\\Missing", u"Multi", u"", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string out = c.before;
        EXPECT_EQ(RegReadMultiString(registry, HKLM, c.path, c.value, out), c.found);
        EXPECT_EQ(out, c.after);
    }
}

// The returned code is that of the last attempt. LockedOnly is denied natively and then missing in
// the 32-bit view, giving ERROR_FILE_NOT_FOUND. WowLocked is missing natively and then denied in
// the 32-bit view, giving ERROR_ACCESS_DENIED.
TEST_F(RegistryLookupsTest, RegOpenKeyBothViewsGivesTheLastAttemptsCode) {
    struct Case {
        std::u16string_view path;
        win::LSTATUS result;
        std::u16string_view name;
    };
    const Case cases[] = {
        {u"SOFTWARE\\Vendor\\Both", win::ERROR_SUCCESS, u"native"},
        {u"SOFTWARE\\Vendor\\Old", win::ERROR_SUCCESS, u"old"},
        {u"SOFTWARE\\Vendor\\Locked", win::ERROR_SUCCESS, u"wow-locked"},
        {u"SOFTWARE\\Vendor\\LockedOnly", win::ERROR_FILE_NOT_FOUND, u""},
        {u"SOFTWARE\\Vendor\\WowLocked", win::ERROR_ACCESS_DENIED, u""},
        {u"SOFTWARE\\Vendor\\Missing", win::ERROR_FILE_NOT_FOUND, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()));
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(RegOpenKeyBothViews(registry, HKLM, c.path, win::KEY_READ, key), c.result);
        if (c.result == win::ERROR_SUCCESS) {
            ASSERT_NE(key, nullptr);
            std::uint32_t type = win::REG_NONE;
            Bytes data;
            // Reading Name back shows which view's key was handed out, because the native and
            // 32-bit copies hold different text.
            ASSERT_EQ(key->QueryValue(u"Name", type, data, 256), win::ERROR_SUCCESS);
            EXPECT_EQ(data, MemoryRegistry::StringData(c.name));
        }
    }
}

// Only a subkey named with a lower-case v followed by a digit of at least 2 counts. Just the one
// character after v is read, so v10.0 is seen as version 1 and is rejected. Names of about 300
// characters are passed over during the scan without ending it, so v3.5 after one is still found.
TEST(IsDotNetInstalled, NeedsAVersionTwoOrLaterSubkey) {
    struct Case {
        const char* what;
        std::vector<std::u16string> subkeys;
        bool installed;
    };
    const Case cases[] = {
        {"key without subkeys", {}, false},
        {"versions 1.0 and 1.1 only", {u"v1.0.3705", u"v1.1.4322"}, false},
        {"version 2.0", {u"v1.0.3705", u"v1.1.4322", u"v2.0.50727"}, true},
        {"bare v4", {u"v4"}, true},
        {"upper-case V", {u"V2.0.50727"}, false},
        {"only one digit is read", {u"v10.0"}, false},
        {"other subkeys first", {u"policy", u"AssemblyFolders", u"v4.0.30319"}, true},
        {"no digit", {u"vX", u"v"}, false},
        {"name too long is passed over", {u"v9" + std::u16string(300, u'9'), u"v3.5"}, true},
        {"name too long alone", {u"v9" + std::u16string(300, u'9')}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh registry per case keeps one row's subkeys from affecting the next.
        MemoryRegistry registry;
        registry.AddKey(HKLM, u"SOFTWARE\\Microsoft\\.NETFramework");
        for (const std::u16string& subkey : c.subkeys) {
            registry.AddKey(HKLM, u"SOFTWARE\\Microsoft\\.NETFramework\\" + subkey);
        }
        EXPECT_EQ(IsDotNetInstalled(registry), c.installed);
    }
}

// An empty registry and a key present only under Wow6432Node both report false.
TEST(IsDotNetInstalled, LooksOnlyInTheNativeView) {
    MemoryRegistry registry;
    EXPECT_FALSE(IsDotNetInstalled(registry));
    registry.AddKey(HKLM, u"SOFTWARE\\Wow6432Node\\Microsoft\\.NETFramework\\v4.0.30319");
    EXPECT_FALSE(IsDotNetInstalled(registry));
}

// A backslash is added unless dir already ends in a backslash or a slash. An empty dir therefore
// gains a leading backslash, and an empty name still gets the separator. A name that holds its own
// separators is appended as it stands.
TEST(AppendPathComponent, AddsOneSeparatorWhenNeeded) {
    struct Case {
        std::u16string dir;
        std::u16string_view name;
        std::u16string_view expected;
    };
    const Case cases[] = {
        {u"C:\\Program Files\\Vendor", u"app.exe", u"C:\\Program Files\\Vendor\\app.exe"},
        {u"C:\\Program Files\\Vendor\\", u"app.exe", u"C:\\Program Files\\Vendor\\app.exe"},
        {u"/opt/vendor/", u"app", u"/opt/vendor/app"},
        {u"C:", u"app.exe", u"C:\\app.exe"},
        {u"", u"app.exe", u"\\app.exe"},
        {u"C:\\Dir", u"", u"C:\\Dir\\"},
        {u"C:\\Dir", u"Sub\\app.exe", u"C:\\Dir\\Sub\\app.exe"},
    };
    for (const Case& c : cases) {
        std::u16string dir = c.dir;
        AppendPathComponent(dir, c.name);
        EXPECT_EQ(dir, c.expected);
    }
}

}  // namespace
