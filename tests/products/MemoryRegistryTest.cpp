/*
 * Tests an in-memory registry. Keys are built with SetValue, AddKey, DenyAccess and
 * AddValueSource, then opened through OpenKey or OpenSubKey into RegistryKey objects whose calls
 * return win:: status codes as the platform API would. The fixture marks each key with an Id value
 * so a test can tell which key a path actually reached. The cases cover matching paths without
 * regard to case or doubled separators, the 32-bit view of SOFTWARE going to Wow6432Node, denial
 * of a single key, enumeration in insertion order with capacities that count the terminator, info
 * counts and maxima, values made afresh on each opening, access rights and the little-endian data
 * helpers.
 */
#include "platform/registry/MemoryRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Short names for the two roots, used in every case.
constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
constexpr RegistryRoot HKCR = RegistryRoot::ClassesRoot;

// Keys marked with a value "Id", so a test can tell which key it opened.
class MemoryRegistryTest : public testing::Test {
protected:
    // Both views hold a key at SOFTWARE\Vendor\App, each with a different Id, so a case can see
    // which view answered. NativeOnly has no 32-bit twin, and the classes root has its own key at
    // the same path.
    void SetUp() override {
        Mark(HKLM, u"SOFTWARE\\Vendor\\App", u"native");
        Mark(HKLM, u"SOFTWARE\\Wow6432Node\\Vendor\\App", u"wow");
        Mark(HKLM, u"SOFTWARE\\Vendor\\NativeOnly", u"native-only");
        Mark(HKLM, u"SYSTEM\\Setup", u"system");
        Mark(HKCR, u"SOFTWARE\\Vendor\\App", u"classes");
        Mark(HKLM, u"SOFTWARE\\Vendor\\Locked\\Inner", u"inner");
        // Only Locked itself is denied. Its child Inner stays reachable when opened by its full
        // path.
        registry.DenyAccess(HKLM, u"SOFTWARE\\Vendor\\Locked");
    }

    // The Id is a REG_SZ value made by StringData, which IdOf decodes again.
    void Mark(RegistryRoot root, std::u16string_view path, std::u16string_view id) {
        registry.SetValue(root, path, u"Id", win::REG_SZ, MemoryRegistry::StringData(id));
    }

    // The Id of an open key, "(none)" when it has none.
    static std::u16string IdOf(RegistryKey* key) {
        // A null key reads "(no key)", which differs from "(none)": the latter means a key did
        // open but holds no Id.
        if (!key) {
            return u"(no key)";
        }
        std::uint32_t type = 0;
        Bytes data;
        // 1024 bytes is far more than any Id here needs, so the query never fails for lack of
        // room.
        if (key->QueryValue(u"Id", type, data, 1024) != win::ERROR_SUCCESS) {
            return u"(none)";
        }
        std::u16string id;
        // The bytes are read as little-endian UTF-16 pairs, stopping at the first zero unit or the
        // last complete pair. For example, 'w',0,'o',0,'w',0,0,0 gives "wow", and an odd trailing
        // byte is ignored.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
            if (unit == 0) {
                break;
            }
            id.push_back(unit);
        }
        return id;
    }

    MemoryRegistry registry;
};

TEST_F(MemoryRegistryTest, OpenKeyFindsKeysInBothViews) {
    struct Case {
        const char* what;
        RegistryRoot root;
        std::u16string_view path;
        std::uint32_t access;
        win::LSTATUS result;
        std::u16string_view id;
    };
    // Repeated and trailing backslashes resolve to the same key as the clean path. The 32-bit flag
    // moves only paths under SOFTWARE of the machine root: SYSTEM and the classes root are
    // unaffected. A path that names Wow6432Node itself reaches the wow key in either view, and an
    // empty path opens the root, which has no Id.
    const Case cases[] = {
        {"exact path", HKLM, u"SOFTWARE\\Vendor\\App", win::KEY_READ, win::ERROR_SUCCESS,
         u"native"},
        {"other case", HKLM, u"software\\VENDOR\\app", win::KEY_READ, win::ERROR_SUCCESS,
         u"native"},
        {"doubled separators", HKLM, u"SOFTWARE\\\\Vendor\\App\\", win::KEY_READ,
         win::ERROR_SUCCESS, u"native"},
        {"missing", HKLM, u"SOFTWARE\\Vendor\\Nothing", win::KEY_READ, win::ERROR_FILE_NOT_FOUND,
         u""},
        {"32-bit view", HKLM, u"SOFTWARE\\Vendor\\App", win::KEY_READ | win::KEY_WOW64_32KEY,
         win::ERROR_SUCCESS, u"wow"},
        {"32-bit view, lower case", HKLM, u"software\\vendor\\app",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"wow"},
        {"32-bit view lacks it", HKLM, u"SOFTWARE\\Vendor\\NativeOnly",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_FILE_NOT_FOUND, u""},
        {"32-bit view outside SOFTWARE", HKLM, u"SYSTEM\\Setup",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"system"},
        {"Wow6432Node named in the native view", HKLM, u"SOFTWARE\\Wow6432Node\\Vendor\\App",
         win::KEY_READ, win::ERROR_SUCCESS, u"wow"},
        {"Wow6432Node named in the 32-bit view", HKLM, u"SOFTWARE\\wow6432node\\Vendor\\App",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"wow"},
        {"64-bit flag", HKLM, u"SOFTWARE\\Vendor\\App", win::KEY_READ | win::KEY_WOW64_64KEY,
         win::ERROR_SUCCESS, u"native"},
        {"classes root has no 32-bit view", HKCR, u"SOFTWARE\\Vendor\\App",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"classes"},
        {"roots are apart", HKCR, u"SYSTEM\\Setup", win::KEY_READ, win::ERROR_FILE_NOT_FOUND, u""},
        {"denied key", HKLM, u"SOFTWARE\\Vendor\\Locked", win::KEY_READ, win::ERROR_ACCESS_DENIED,
         u""},
        {"below a denied key", HKLM, u"SOFTWARE\\Vendor\\Locked\\Inner", win::KEY_READ,
         win::ERROR_SUCCESS, u"inner"},
        {"empty path is the root", HKLM, u"", win::KEY_READ, win::ERROR_SUCCESS, u"(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(registry.OpenKey(c.root, c.path, c.access, key), c.result);
        // On success only the Id is checked. On failure the out-parameter must be left null.
        if (c.result == win::ERROR_SUCCESS) {
            EXPECT_EQ(IdOf(key.get()), c.id);
        } else {
            EXPECT_EQ(key, nullptr);
        }
    }
}

// The parent is always opened in the native view. The sub-open's own access flags decide the view,
// so App below a native Vendor key resolves to the wow key when the 32-bit flag is given.
TEST_F(MemoryRegistryTest, OpenSubKeyFollowsTheRequestedView) {
    struct Case {
        const char* what;
        std::u16string_view from;
        std::u16string_view path;
        std::uint32_t access;
        win::LSTATUS result;
        std::u16string_view id;
    };
    const Case cases[] = {
        {"relative path", u"SOFTWARE", u"Vendor\\App", win::KEY_READ, win::ERROR_SUCCESS,
         u"native"},
        {"32-bit view from a native key", u"SOFTWARE\\Vendor", u"App",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"wow"},
        {"32-bit view from the root", u"", u"SOFTWARE\\Vendor\\App",
         win::KEY_READ | win::KEY_WOW64_32KEY, win::ERROR_SUCCESS, u"wow"},
        {"empty path reopens the key", u"SOFTWARE\\Vendor\\App", u"", win::KEY_READ,
         win::ERROR_SUCCESS, u"native"},
        {"missing", u"SOFTWARE\\Vendor", u"Nothing", win::KEY_READ, win::ERROR_FILE_NOT_FOUND, u""},
        {"denied", u"SOFTWARE\\Vendor", u"locked", win::KEY_READ, win::ERROR_ACCESS_DENIED, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RegistryKey> parent;
        // ASSERT stops the test if a parent fails to open, since the sub-open would then go
        // through a null pointer.
        ASSERT_EQ(registry.OpenKey(HKLM, c.from, win::KEY_READ, parent), win::ERROR_SUCCESS);
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(parent->OpenSubKey(c.path, c.access, key), c.result);
        if (c.result == win::ERROR_SUCCESS) {
            EXPECT_EQ(IdOf(key.get()), c.id);
        }
    }
}

// Adding ROOT\ZETA matches the existing Zeta without regard to case, so there are three subkeys,
// listed in the order first added. The name keeps the case it was first given.
TEST(MemoryRegistry, EnumKeyKeepsInsertionOrderAndCapacityRule) {
    MemoryRegistry registry;
    registry.AddKey(HKLM, u"Root\\Zeta");
    registry.AddKey(HKLM, u"Root\\alpha");
    registry.AddKey(HKLM, u"Root\\Mid");
    registry.AddKey(HKLM, u"ROOT\\ZETA");  // the same key again

    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Root", win::KEY_READ, key), win::ERROR_SUCCESS);
    struct Case {
        std::uint32_t index;
        std::uint32_t capacity;
        win::LSTATUS result;
        std::u16string_view name;
    };
    // The capacity counts the terminator: "alpha" needs 6, so 5 fails with ERROR_MORE_DATA, as
    // does capacity 0.
    const Case cases[] = {
        {0, 256, win::ERROR_SUCCESS, u"Zeta"}, {1, 256, win::ERROR_SUCCESS, u"alpha"},
        {2, 256, win::ERROR_SUCCESS, u"Mid"},  {3, 256, win::ERROR_NO_MORE_ITEMS, u""},
        {1, 6, win::ERROR_SUCCESS, u"alpha"},  // five characters and the terminator
        {1, 5, win::ERROR_MORE_DATA, u""},     {0, 0, win::ERROR_MORE_DATA, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " capacity " << c.capacity);
        // The name starts as "stale" so the cases prove that every call, failing ones included,
        // overwrites it.
        std::u16string name = u"stale";
        EXPECT_EQ(key->EnumKey(c.index, name, c.capacity), c.result);
        EXPECT_EQ(name, c.name);
    }
}

TEST(MemoryRegistry, EnumValueAppliesNameAndDataCapacities) {
    MemoryRegistry registry;
    registry.SetValue(HKLM, u"Key", u"Name", win::REG_SZ, MemoryRegistry::StringData(u"abc"));
    registry.SetValue(HKLM, u"Key", u"", win::REG_DWORD, MemoryRegistry::DwordData(7));

    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Key", win::KEY_READ, key), win::ERROR_SUCCESS);
    struct Case {
        std::uint32_t index;
        std::uint32_t capacity;
        std::uint32_t dataCapacity;
        win::LSTATUS result;
        std::u16string_view name;
        std::uint32_t type;
        Bytes data;
    };
    // "Name" needs a name capacity of 5 with its terminator. StringData of "abc" is 8 bytes (three
    // units plus a terminator, two bytes each). A name too short gives nothing back at all, while
    // data too short still returns the name and type with empty data. The empty-named DWORD fits a
    // name capacity of 1 and a data capacity of 4.
    const Case cases[] = {
        {0, 5, 8, win::ERROR_SUCCESS, u"Name", win::REG_SZ, MemoryRegistry::StringData(u"abc")},
        {0, 4, 8, win::ERROR_MORE_DATA, u"", win::REG_NONE, {}},
        {0, 5, 7, win::ERROR_MORE_DATA, u"Name", win::REG_SZ, {}},
        {1, 1, 4, win::ERROR_SUCCESS, u"", win::REG_DWORD, {7, 0, 0, 0}},
        {2, 256, 256, win::ERROR_NO_MORE_ITEMS, u"", win::REG_NONE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " capacity " << c.capacity
                                        << " data " << c.dataCapacity);
        std::u16string name = u"stale";
        std::uint32_t type = win::REG_NONE;
        // The data starts as a single 0xEE byte so that the emptied data of the failing cases is
        // checked to be cleared rather than left alone.
        Bytes data = {0xEE};
        EXPECT_EQ(key->EnumValue(c.index, name, c.capacity, type, data, c.dataCapacity), c.result);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
    }
}

TEST(MemoryRegistry, QueryInfoGivesCountsAndMaxima) {
    MemoryRegistry registry;
    // Only direct children are counted. The deeper key under "A longer name" neither adds a subkey
    // nor lengthens the maximum, which is the 13 characters of "A longer name".
    registry.AddKey(HKLM, u"Key\\Short");
    registry.AddKey(HKLM, u"Key\\A longer name\\Deeper still, not counted");
    registry.SetValue(HKLM, u"Key", u"V", win::REG_BINARY, Bytes(10, 1));
    registry.SetValue(HKLM, u"Key", u"Value name", win::REG_SZ, MemoryRegistry::StringData(u"ab"));

    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Key", win::KEY_READ, key), win::ERROR_SUCCESS);
    RegistryKeyInfo info;
    ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 2u);
    EXPECT_EQ(info.maxSubKeyLength, 13u);  // characters, without terminator
    EXPECT_EQ(info.values, 2u);
    // "Value name" gives the longest name, 10 characters. The 10-byte binary value beats the 6
    // bytes of StringData("ab") for the longest data.
    EXPECT_EQ(info.maxValueNameLength, 10u);
    EXPECT_EQ(info.maxValueDataLength, 10u);  // bytes
}

TEST(MemoryRegistry, ValuesKeepRawBytesAndAreFoundWithoutRegardToCase) {
    MemoryRegistry registry;
    // The bytes are stored exactly as given, with no terminator added; queries return them
    // unchanged.
    const Bytes unterminated = {'A', 0};
    registry.SetValue(HKLM, u"Key", u"Text", win::REG_SZ, unterminated);
    registry.SetValue(HKLM, u"Key", u"Other", win::REG_DWORD, MemoryRegistry::DwordData(1));
    // Setting an existing value under another case replaces it in place.
    registry.SetValue(HKLM, u"KEY", u"OTHER", win::REG_BINARY, {9, 8, 7});

    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Key", win::KEY_READ, key), win::ERROR_SUCCESS);
    struct Case {
        std::u16string_view name;
        win::LSTATUS result;
        std::uint32_t type;
        Bytes data;
    };
    // Lookups match without regard to case, and the OTHER call has replaced the DWORD with its
    // binary bytes. An empty name misses because no default value was set.
    const Case cases[] = {
        {u"Text", win::ERROR_SUCCESS, win::REG_SZ, unterminated},
        {u"text", win::ERROR_SUCCESS, win::REG_SZ, unterminated},
        {u"other", win::ERROR_SUCCESS, win::REG_BINARY, {9, 8, 7}},
        {u"", win::ERROR_FILE_NOT_FOUND, win::REG_NONE, {}},
        {u"Missing", win::ERROR_FILE_NOT_FOUND, win::REG_NONE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name.begin(), c.name.end()));
        std::uint32_t type = win::REG_NONE;
        Bytes data;
        EXPECT_EQ(key->QueryValue(c.name, type, data, 64), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.data);
        // The size starts at 12345 to show a successful QueryValueSize overwrites it with the
        // stored byte count.
        std::uint32_t size = 12345;
        EXPECT_EQ(key->QueryValueSize(c.name, size), c.result);
        if (c.result == win::ERROR_SUCCESS) {
            EXPECT_EQ(size, c.data.size());
        }
    }
    RegistryKeyInfo info;
    ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
    // The replacement kept the count at two values rather than adding a third.
    EXPECT_EQ(info.values, 2u);
    std::uint32_t type = win::REG_NONE;
    Bytes data;
    // One byte of capacity cannot hold the two stored bytes, so the query reports ERROR_MORE_DATA.
    EXPECT_EQ(key->QueryValue(u"Text", type, data, 1), win::ERROR_MORE_DATA);
}

// A key with few values compares names one by one and one with many looks them up in an index;
// either way a name is found without regard to case and setting it again replaces it in place,
// before, across and after the point where the index is made.
TEST(MemoryRegistry, ManyValuesKeepOrderAndAreFoundWithoutRegardToCase) {
    // These counts put a key's values below, at and above the point where lookups change from
    // comparing names to using an index.
    for (std::uint32_t count : {3u, 15u, 16u, 17u, 40u}) {
        SCOPED_TRACE(testing::Message() << count << " values");
        MemoryRegistry registry;
        // Two letters from i give distinct names for every i tested: 0 gives "Valueaa", 27 gives
        // "Valuebb", 39 gives "Valuenb".
        auto name = [](std::uint32_t i) {
            return u"Value" + std::u16string(1, u'a' + i % 26) + std::u16string(1, u'a' + i / 26);
        };
        for (std::uint32_t i = 0; i < count; ++i) {
            registry.SetValue(HKLM, u"Key", name(i), win::REG_DWORD, MemoryRegistry::DwordData(i));
            // Every other one again, its name in upper case: replaced, not added.
            if (i % 2 == 0) {
                std::u16string upper = name(i);
                for (char16_t& c : upper) {
                    // Only ASCII lower-case letters are shifted, so "Valueaa" becomes "VALUEAA".
                    // The replacing call's data is i + 1000, which marks it as the value that won.
                    c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
                }
                registry.SetValue(HKLM, u"Key", upper, win::REG_DWORD,
                                  MemoryRegistry::DwordData(i + 1000));
            }
        }
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(registry.OpenKey(HKLM, u"Key", win::KEY_READ, key), win::ERROR_SUCCESS);
        RegistryKeyInfo info;
        ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
        EXPECT_EQ(info.values, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::u16string enumerated;
            std::uint32_t type = win::REG_NONE;
            Bytes data;
            ASSERT_EQ(key->EnumValue(i, enumerated, 64, type, data, 64), win::ERROR_SUCCESS);
            // Enumeration index i must return name(i) in its first-set case, which shows that the
            // upper-case call replaced the value in place instead of adding one.
            EXPECT_EQ(enumerated, name(i)) << "keeps the name and place it was first set with";
            std::u16string lower = name(i);
            // Lower-casing only the first letter gives a spelling that was never set, so the
            // lookup must ignore case.
            lower[0] = u'v';
            ASSERT_EQ(key->QueryValue(lower, type, data, 64), win::ERROR_SUCCESS);
            EXPECT_EQ(data, MemoryRegistry::DwordData(i % 2 == 0 ? i + 1000 : i));
        }
        std::uint32_t type = win::REG_NONE;
        Bytes data;
        // "Valuezz" would be name(675), far beyond every count tested, so it is always missing.
        EXPECT_EQ(key->QueryValue(u"Valuezz", type, data, 64), win::ERROR_FILE_NOT_FOUND);
    }
}

// Values made when a key is opened join its held ones as SetValue would, in the order the
// sources were added, and each opening makes them afresh.
TEST(MemoryRegistry, ValueSourcesMakeValuesEachTimeTheKeyIsOpened) {
    MemoryRegistry registry;
    registry.SetValue(HKLM, u"Key", u"Held", win::REG_DWORD, MemoryRegistry::DwordData(1));
    registry.SetValue(HKLM, u"Key", u"Replaced", win::REG_DWORD, MemoryRegistry::DwordData(2));
    int openings = 0;
    // Given as "KEY", this source still attaches to Key. It increments the counter before the
    // second source runs.
    registry.AddValueSource(HKLM, u"KEY", [&](const MemoryRegistry::ValueSetter& set) {
        ++openings;
        set(u"Made", win::REG_BINARY, Bytes(7, 0xAB));
        set(u"REPLACED", win::REG_DWORD, MemoryRegistry::DwordData(3));
    });
    // Sources run in the order they were added, so this one reads the counter after the first has
    // incremented it: the value is 1 on the first opening and 2 on the second.
    registry.AddValueSource(HKLM, u"Key", [&](const MemoryRegistry::ValueSetter& set) {
        set(u"made", win::REG_DWORD,
            MemoryRegistry::DwordData(static_cast<std::uint32_t>(openings)));
    });

    struct Expected {
        std::u16string name;
        std::uint32_t type;
        Bytes data;
    };
    for (std::uint32_t opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(registry.OpenKey(HKLM, u"Key", win::KEY_READ, key), win::ERROR_SUCCESS);
        // "made" replaces the binary "Made" in place: it keeps the first-set name and position but
        // becomes a 4-byte DWORD. "REPLACED" overwrites the held value 2 with 3 under the held
        // name.
        const Expected expected[] = {
            {u"Held", win::REG_DWORD, MemoryRegistry::DwordData(1)},
            {u"Replaced", win::REG_DWORD, MemoryRegistry::DwordData(3)},
            {u"Made", win::REG_DWORD, MemoryRegistry::DwordData(opening)},
        };
        RegistryKeyInfo info;
        ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
        EXPECT_EQ(info.values, std::size(expected));
        // The longest name is "Replaced", 8 characters. The longest data is 4 bytes, because the
        // 7-byte binary was replaced before the key was read.
        EXPECT_EQ(info.maxValueNameLength, 8u);
        EXPECT_EQ(info.maxValueDataLength, 4u);
        for (std::uint32_t index = 0; index < std::size(expected); ++index) {
            std::u16string name;
            std::uint32_t type = win::REG_NONE;
            Bytes data;
            ASSERT_EQ(key->EnumValue(index, name, 64, type, data, 64), win::ERROR_SUCCESS);
            EXPECT_EQ(name, expected[index].name);
            EXPECT_EQ(type, expected[index].type);
            EXPECT_EQ(data, expected[index].data);
        }
        std::uint32_t type = win::REG_NONE;
        Bytes data;
        EXPECT_EQ(key->QueryValue(u"MADE", type, data, 64), win::ERROR_SUCCESS);
        EXPECT_EQ(data, MemoryRegistry::DwordData(opening));
    }
    // Each OpenKey ran the sources once, and nothing else did.
    EXPECT_EQ(openings, 2);
}

TEST(MemoryRegistry, AccessRightsLimitWhatAKeyAllows) {
    MemoryRegistry registry;
    // The Sub key gives Key a subkey, so EnumKey can succeed when the access allows it.
    registry.SetValue(HKLM, u"Key\\Sub", u"V", win::REG_DWORD, MemoryRegistry::DwordData(1));
    registry.SetValue(HKLM, u"Key", u"V", win::REG_DWORD, MemoryRegistry::DwordData(1));
    struct Case {
        std::uint32_t access;
        win::LSTATUS enumKey;
        win::LSTATUS queryValue;
    };
    // KEY_QUERY_VALUE permits value calls and QueryInfo but not EnumKey. KEY_ENUMERATE_SUB_KEYS
    // permits EnumKey only, so QueryValue, EnumValue and QueryInfo are refused.
    const Case cases[] = {
        {win::KEY_READ, win::ERROR_SUCCESS, win::ERROR_SUCCESS},
        {win::KEY_QUERY_VALUE, win::ERROR_ACCESS_DENIED, win::ERROR_SUCCESS},
        {win::KEY_ENUMERATE_SUB_KEYS, win::ERROR_SUCCESS, win::ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "access " << c.access);
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(registry.OpenKey(HKLM, u"Key", c.access, key), win::ERROR_SUCCESS);
        std::u16string name;
        EXPECT_EQ(key->EnumKey(0, name, 256), c.enumKey);
        std::uint32_t type = win::REG_NONE;
        Bytes data;
        EXPECT_EQ(key->QueryValue(u"V", type, data, 4), c.queryValue);
        EXPECT_EQ(key->EnumValue(0, name, 256, type, data, 4), c.queryValue);
        RegistryKeyInfo info;
        EXPECT_EQ(key->QueryInfo(info), c.queryValue);
    }
}

TEST(MemoryRegistry, DataHelpersGiveLittleEndianBytes) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes expected;
    };
    const Case cases[] = {
        {"string", MemoryRegistry::StringData(u"A\u00E9"), {0x41, 0, 0xE9, 0, 0, 0}},
        {"empty string", MemoryRegistry::StringData(u""), {0, 0}},
        {"dword", MemoryRegistry::DwordData(0x12345678), {0x78, 0x56, 0x34, 0x12}},
        {"multi-string",
         MemoryRegistry::MultiStringData({u"a", u"bc"}),
         {'a', 0, 0, 0, 'b', 0, 'c', 0, 0, 0, 0, 0}},
        {"empty multi-string", MemoryRegistry::MultiStringData({}), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.data, c.expected);
    }
}

}  // namespace
