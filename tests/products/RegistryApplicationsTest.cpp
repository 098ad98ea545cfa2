/*
 * Tests how registry uninstall entries are written into the XML report. DumpRegistryApplications
 * writes a single Class element for the given path that holds the native-view subkeys and then the
 * 32-bit-view subkeys. DumpRegistryKey walks a key and writes subkey Application elements before
 * Value elements. WriteRegistryValue turns one value's type and bytes into text. Document builds
 * the expected report text, Units and WithStrayByte build raw or malformed value data, and
 * FlakyKey wraps a real key so that enumeration fails at chosen indices. Each test compares the
 * whole document text, which fixes element order, attribute order and escaping.
 */
#include "products/RegistryApplications.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/MemoryRegistry.h"
#include "tests/report/AttributeOf.h"

namespace {

using namespace std::string_view_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
// Only kNative is passed to DumpRegistryApplications; the tests expect the function to find the
// kWow entries on its own.
constexpr char16_t kNative[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char16_t kWow[] = u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Inserts one backslash between base and name; neither part may already end or start with one.
std::u16string Join(std::u16string_view base, std::u16string_view name) {
    return std::u16string(base) + u"\\" + std::u16string(name);
}

// The report text of a writer that wrote `lines` (each without its line end) inside the base
// element.
std::u16string Document(std::initializer_list<std::u16string_view> lines) {
    // An empty list uses the text of a writer that wrote nothing, so the expected form of an empty
    // base element comes from the writer and not from this template.
    if (lines.size() == 0) {
        return Xml_Maker_StraightThrough().WriteDocument();
    }
    // The expected text starts with a U+FEFF mark, ends each line with CRLF, names the base
    // element "_" and ends with one blank line.
    std::u16string text = u"\xFEFF<?xml version=\"1.0\"?>\r\n<_ >\r\n";
    for (std::u16string_view line : lines) {
        text += line;
        text += u"\r\n";
    }
    text += u"</_>\r\n\r\n";
    return text;
}

// UTF-16LE code units without an added terminator.
Bytes Units(std::u16string_view text) {
    // Low byte first, so u'a' becomes 0x61, 0x00. Callers pass "..."sv literals so that embedded
    // NULs are kept in the length.
    Bytes data;
    for (char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return data;
}

// Appends a single byte so the size is odd and the last code unit is only half present.
Bytes WithStrayByte(Bytes data) {
    data.push_back('x');
    return data;
}

TEST(DumpRegistryApplications, WritesBothViewsIntoOneClassElement) {
    MemoryRegistry registry;
    const std::u16string alpha = Join(kNative, u"{AAA-111}");
    // Values first and the subkey later: subkeys are still written before values.
    registry.SetValue(HKLM, alpha, u"", win::REG_SZ, MemoryRegistry::StringData(u"default"));
    registry.SetValue(HKLM, alpha, u"DisplayName", win::REG_SZ,
                      MemoryRegistry::StringData(u"Alpha & Co"));
    // 0xFFFFFFFF is expected as 4294967295, so dwords are written unsigned.
    registry.SetValue(HKLM, alpha, u"Size", win::REG_DWORD, MemoryRegistry::DwordData(0xFFFFFFFF));
    registry.SetValue(HKLM, Join(alpha, u"Patches\\KB1"), u"Installed", win::REG_DWORD,
                      MemoryRegistry::DwordData(1));
    const std::u16string tool = Join(kNative, u"Tool");
    registry.SetValue(HKLM, tool, u"DisplayName", win::REG_SZ, MemoryRegistry::StringData(u"Tool"));
    registry.SetValue(HKLM, tool, u"Languages", win::REG_MULTI_SZ,
                      MemoryRegistry::MultiStringData({u"en", u"de"}));
    // The 32-bit view has the same key name, and the expected output writes it again as a separate
    // Application after all native keys instead of merging the two.
    registry.SetValue(HKLM, Join(kWow, u"{AAA-111}"), u"DisplayName", win::REG_SZ,
                      MemoryRegistry::StringData(u"Alpha (32-bit)"));
    // A binary value is expected as fixed placeholder text rather than as its bytes.
    registry.SetValue(HKLM, Join(kWow, u"Legacy"), u"Blob", win::REG_BINARY, {1, 2, 3});

    Xml_Maker_StraightThrough writer;
    // The expected output also shows that the default value is skipped, '&' is escaped, Data comes
    // before Name, and a multi-string becomes an Array value with one Item per string.
    EXPECT_EQ(DumpRegistryApplications(registry, HKLM, kNative, writer), win::ERROR_SUCCESS);
    EXPECT_EQ(writer.WriteDocument(),
              Document({
                  u"\t<Class ClassName=\"RegistryApplications\" "
                  u"Path=\"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\">",
                  u"\t\t<Application Key=\"{AAA-111}\">",
                  u"\t\t\t<Application Key=\"Patches\">",
                  u"\t\t\t\t<Application Key=\"KB1\">",
                  u"\t\t\t\t\t<Value Data=\"1\" Name=\"Installed\"/>",
                  u"\t\t\t\t</Application>",
                  u"\t\t\t</Application>",
                  u"\t\t\t<Value Data=\"Alpha &amp; Co\" Name=\"DisplayName\"/>",
                  u"\t\t\t<Value Data=\"4294967295\" Name=\"Size\"/>",
                  u"\t\t</Application>",
                  u"\t\t<Application Key=\"Tool\">",
                  u"\t\t\t<Value Data=\"Tool\" Name=\"DisplayName\"/>",
                  u"\t\t\t<Value Name=\"Languages\" Type=\"Array\">",
                  u"\t\t\t\t<Item Data=\"en\"/>",
                  u"\t\t\t\t<Item Data=\"de\"/>",
                  u"\t\t\t</Value>",
                  u"\t\t</Application>",
                  u"\t\t<Application Key=\"{AAA-111}\">",
                  u"\t\t\t<Value Data=\"Alpha (32-bit)\" Name=\"DisplayName\"/>",
                  u"\t\t</Application>",
                  u"\t\t<Application Key=\"Legacy\">",
                  u"\t\t\t<Value Data=\"Non-dispayable data.\" Name=\"Blob\"/>",
                  u"\t\t</Application>",
                  u"\t</Class>",
              }));
}

TEST(DumpRegistryApplications, MissingViewsDecideWhatIsWritten) {
    struct Case {
        const char* what;
        bool native;
        bool nativeDenied;
        bool wow;
        win::LSTATUS result;
        bool written;
    };
    // When the native path cannot be opened, nothing at all is written and that error is returned.
    // A missing 32-bit view keeps the native output but still returns ERROR_FILE_NOT_FOUND.
    const Case cases[] = {
        {"empty 32-bit view", true, false, true, win::ERROR_SUCCESS, true},
        {"no 32-bit view", true, false, false, win::ERROR_FILE_NOT_FOUND, true},
        {"no native view", false, false, true, win::ERROR_FILE_NOT_FOUND, false},
        {"native view locked", true, true, true, win::ERROR_ACCESS_DENIED, false},
    };
    // The native dump alone: one empty subkey, written as a self-closed Application.
    const std::u16string nativeOnly = Document({
        u"\t<Class ClassName=\"RegistryApplications\" "
        u"Path=\"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\">",
        u"\t\t<Application Key=\"Native\"/>",
        u"\t</Class>",
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryRegistry registry;
        if (c.native) {
            // Creates an empty subkey named Native, which gives the Class element one child.
            registry.AddKey(HKLM, Join(kNative, u"Native"));
        }
        if (c.nativeDenied) {
            // Denies the native Uninstall key itself, even though its subkey exists.
            registry.DenyAccess(HKLM, kNative);
        }
        if (c.wow) {
            // The 32-bit key exists but is empty, so it adds nothing to the output.
            registry.AddKey(HKLM, kWow);
        }
        Xml_Maker_StraightThrough writer;
        EXPECT_EQ(DumpRegistryApplications(registry, HKLM, kNative, writer), c.result);
        EXPECT_EQ(writer.WriteDocument(), c.written ? nativeOnly : Document({}));
    }
}

TEST(WriteRegistryValue, ConvertsEachTypeToText) {
    struct Case {
        const char* what;
        // An empty name is the key's default value. It is skipped for string, dword and binary
        // types, but a default multi-string is still written, with no Name attribute.
        std::u16string_view name;
        // Only REG_SZ, REG_EXPAND_SZ, REG_DWORD and REG_MULTI_SZ become text. Every other type
        // here, including the big-endian dword, REG_QWORD, REG_NONE and the unknown 99, gets the
        // placeholder.
        std::uint32_t type;
        // A dword needs at least four bytes and reads the first four little-endian. For example,
        // {0x01, 0x02, 0, 0} is 1 + 2*256 = 513, eight bytes still give 5, and three or zero bytes
        // give "Data size mismatch."
        Bytes data;
        // Multi-string items stop at the first empty string, so {"", "x"} yields no items. A piece
        // without a NUL is dropped, so "a\0bc" yields only "a", and an odd trailing byte is
        // ignored. Empty data gives a self-closed Array value.
        std::initializer_list<std::u16string_view> lines;
    };
    // A string must contain a full NUL code unit. Text ends at the first NUL, and an odd trailing
    // byte after the terminator is ignored. No terminator, no data, or {'a', 0, 0} (whose NUL is
    // only half present) gives "Data size mismatch.", while an empty string omits Data.
    const Case cases[] = {
        {"string",
         u"S",
         win::REG_SZ,
         MemoryRegistry::StringData(u"hello"),
         {u"\t<Value Data=\"hello\" Name=\"S\"/>"}},
        {"expandable string stays unexpanded",
         u"E",
         win::REG_EXPAND_SZ,
         MemoryRegistry::StringData(u"%SystemRoot%\\x"),
         {u"\t<Value Data=\"%SystemRoot%\\x\" Name=\"E\"/>"}},
        {"string ends at its first NUL",
         u"S",
         win::REG_SZ,
         Units(u"ab\0cd\0"sv),
         {u"\t<Value Data=\"ab\" Name=\"S\"/>"}},
        {"string with a stray odd byte",
         u"S",
         win::REG_SZ,
         WithStrayByte(MemoryRegistry::StringData(u"ab")),
         {u"\t<Value Data=\"ab\" Name=\"S\"/>"}},
        {"string without terminator",
         u"S",
         win::REG_SZ,
         Units(u"abc"),
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"S\"/>"}},
        {"terminator cut in half",
         u"S",
         win::REG_SZ,
         Bytes{'a', 0, 0},
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"S\"/>"}},
        {"string without data",
         u"S",
         win::REG_SZ,
         Bytes{},
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"S\"/>"}},
        {"expandable string without terminator",
         u"E",
         win::REG_EXPAND_SZ,
         Units(u"%x%"),
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"E\"/>"}},
        {"empty string has no Data",
         u"S",
         win::REG_SZ,
         MemoryRegistry::StringData(u""),
         {u"\t<Value Name=\"S\"/>"}},
        {"dword all bits",
         u"D",
         win::REG_DWORD,
         MemoryRegistry::DwordData(0xFFFFFFFF),
         {u"\t<Value Data=\"4294967295\" Name=\"D\"/>"}},
        {"dword zero",
         u"D",
         win::REG_DWORD,
         MemoryRegistry::DwordData(0),
         {u"\t<Value Data=\"0\" Name=\"D\"/>"}},
        {"dword little-endian",
         u"D",
         win::REG_DWORD,
         Bytes{0x01, 0x02, 0, 0},
         {u"\t<Value Data=\"513\" Name=\"D\"/>"}},
        {"dword of three bytes",
         u"D",
         win::REG_DWORD,
         Bytes{1, 2, 3},
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"D\"/>"}},
        {"dword without data",
         u"D",
         win::REG_DWORD,
         Bytes{},
         {u"\t<Value Data=\"Data size mismatch.\" Name=\"D\"/>"}},
        {"dword of eight bytes reads four",
         u"D",
         win::REG_DWORD,
         Bytes{5, 0, 0, 0, 9, 9, 9, 9},
         {u"\t<Value Data=\"5\" Name=\"D\"/>"}},
        {"binary",
         u"B",
         win::REG_BINARY,
         Bytes{1, 2},
         {u"\t<Value Data=\"Non-dispayable data.\" Name=\"B\"/>"}},
        {"qword",
         u"Q",
         win::REG_QWORD,
         Bytes(8, 1),
         {u"\t<Value Data=\"Non-dispayable data.\" Name=\"Q\"/>"}},
        {"big-endian dword",
         u"D",
         win::REG_DWORD_BIG_ENDIAN,
         Bytes{0, 0, 0, 1},
         {u"\t<Value Data=\"Non-dispayable data.\" Name=\"D\"/>"}},
        {"none",
         u"N",
         win::REG_NONE,
         Bytes{},
         {u"\t<Value Data=\"Non-dispayable data.\" Name=\"N\"/>"}},
        {"unknown type",
         u"U",
         99,
         Bytes{1},
         {u"\t<Value Data=\"Non-dispayable data.\" Name=\"U\"/>"}},
        {"default string skipped", u"", win::REG_SZ, MemoryRegistry::StringData(u"x"), {}},
        {"default dword skipped", u"", win::REG_DWORD, MemoryRegistry::DwordData(1), {}},
        {"default binary skipped", u"", win::REG_BINARY, Bytes{1}, {}},
        {"multi-string",
         u"M",
         win::REG_MULTI_SZ,
         MemoryRegistry::MultiStringData({u"a", u"bc"}),
         {u"\t<Value Name=\"M\" Type=\"Array\">", u"\t\t<Item Data=\"a\"/>",
          u"\t\t<Item Data=\"bc\"/>", u"\t</Value>"}},
        {"default multi-string is written",
         u"",
         win::REG_MULTI_SZ,
         MemoryRegistry::MultiStringData({u"x"}),
         {u"\t<Value Type=\"Array\">", u"\t\t<Item Data=\"x\"/>", u"\t</Value>"}},
        {"multi-string whose first string is empty",
         u"M",
         win::REG_MULTI_SZ,
         MemoryRegistry::MultiStringData({u"", u"x"}),
         {u"\t<Value Name=\"M\" Type=\"Array\"/>"}},
        {"multi-string without data",
         u"M",
         win::REG_MULTI_SZ,
         Bytes{},
         {u"\t<Value Name=\"M\" Type=\"Array\"/>"}},
        {"multi-string without final terminator",
         u"M",
         win::REG_MULTI_SZ,
         Units(u"a\0bc"sv),
         {u"\t<Value Name=\"M\" Type=\"Array\">", u"\t\t<Item Data=\"a\"/>", u"\t</Value>"}},
        {"multi-string with an odd byte count",
         u"M",
         win::REG_MULTI_SZ,
         WithStrayByte(Units(u"a\0b\0"sv)),
         {u"\t<Value Name=\"M\" Type=\"Array\">", u"\t\t<Item Data=\"a\"/>",
          u"\t\t<Item Data=\"b\"/>", u"\t</Value>"}},
        {"multi-string piece cut by an odd end",
         u"M",
         win::REG_MULTI_SZ,
         Bytes{'a', 0, 0, 0, 'b', 0, 0},
         {u"\t<Value Name=\"M\" Type=\"Array\">", u"\t\t<Item Data=\"a\"/>", u"\t</Value>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Xml_Maker_StraightThrough writer;
        // The size is the byte count of the case data, so the malformed and empty cases reach the
        // writer exactly as built.
        WriteRegistryValue(c.name, c.type, c.data.data(), static_cast<std::uint32_t>(c.data.size()),
                           writer);
        EXPECT_EQ(writer.WriteDocument(), Document(c.lines));
    }
}

// A key whose enumeration fails at chosen indices, as a key can on a live system when an entry
// is deleted during the walk.
class FlakyKey : public RegistryKey {
public:
    // Takes ownership of the wrapped key. Indices in subKeys make EnumKey fail, and indices in
    // values make EnumValue fail.
    FlakyKey(std::unique_ptr<RegistryKey> key, std::set<std::uint32_t> subKeys,
             std::set<std::uint32_t> values)
        : inner(std::move(key)),
          failingSubKeys(std::move(subKeys)),
          failingValues(std::move(values)) {}

    win::LSTATUS QueryInfo(RegistryKeyInfo& info) override { return inner->QueryInfo(info); }
    win::LSTATUS EnumKey(std::uint32_t index, std::u16string& name,
                         std::uint32_t capacity) override {
        // Fails before delegating, without shifting indices: the next index still reaches the
        // inner key's next entry.
        if (failingSubKeys.count(index)) {
            return win::ERROR_INVALID_HANDLE;
        }
        return inner->EnumKey(index, name, capacity);
    }
    win::LSTATUS EnumValue(std::uint32_t index, std::u16string& name, std::uint32_t capacity,
                           std::uint32_t& type, Bytes& data, std::uint32_t dataCapacity) override {
        if (failingValues.count(index)) {
            return win::ERROR_INVALID_HANDLE;
        }
        return inner->EnumValue(index, name, capacity, type, data, dataCapacity);
    }
    win::LSTATUS QueryValue(std::u16string_view name, std::uint32_t& type, Bytes& data,
                            std::uint32_t dataCapacity) override {
        return inner->QueryValue(name, type, data, dataCapacity);
    }
    win::LSTATUS QueryValueSize(std::u16string_view name, std::uint32_t& size) override {
        return inner->QueryValueSize(name, size);
    }
    win::LSTATUS OpenSubKey(std::u16string_view path, std::uint32_t access,
                            std::unique_ptr<RegistryKey>& key) override {
        // Subkeys are opened on the inner key and returned unwrapped, so the chosen failures apply
        // only to this level.
        return inner->OpenSubKey(path, access, key);
    }

private:
    std::unique_ptr<RegistryKey> inner;
    std::set<std::uint32_t> failingSubKeys;
    std::set<std::uint32_t> failingValues;
};

TEST(DumpRegistryKey, SkipsWhatCannotBeEnumeratedOrOpened) {
    MemoryRegistry registry;
    registry.SetValue(HKLM, u"Root", u"v0", win::REG_SZ, MemoryRegistry::StringData(u"zero"));
    registry.SetValue(HKLM, u"Root", u"v1", win::REG_SZ, MemoryRegistry::StringData(u"one"));
    registry.SetValue(HKLM, u"Root", u"v2", win::REG_SZ, MemoryRegistry::StringData(u"two"));
    registry.SetValue(HKLM, u"Root\\A", u"in", win::REG_SZ, MemoryRegistry::StringData(u"a"));
    registry.SetValue(HKLM, u"Root\\B", u"in", win::REG_SZ, MemoryRegistry::StringData(u"b"));
    registry.SetValue(HKLM, u"Root\\C", u"in", win::REG_SZ, MemoryRegistry::StringData(u"c"));
    // B can still be enumerated by name but cannot be opened.
    registry.DenyAccess(HKLM, u"Root\\B");

    std::unique_ptr<RegistryKey> opened;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Root", win::KEY_READ, opened), win::ERROR_SUCCESS);
    // Subkey index 0 (A) and value index 1 (v1) fail to enumerate.
    FlakyKey key(std::move(opened), {0}, {1});
    Xml_Maker_StraightThrough writer;
    DumpRegistryKey(key, writer, NoExtraAccess);
    // A and v1 are left out, and the walk continues past them. B appears as an empty Application
    // because it could not be opened, and C is written in full.
    EXPECT_EQ(writer.WriteDocument(), Document({
                                          u"\t<Application Key=\"B\"/>",
                                          u"\t<Application Key=\"C\">",
                                          u"\t\t<Value Data=\"c\" Name=\"in\"/>",
                                          u"\t</Application>",
                                          u"\t<Value Data=\"zero\" Name=\"v0\"/>",
                                          u"\t<Value Data=\"two\" Name=\"v2\"/>",
                                      }));
}

TEST(DumpRegistryKey, ExtraAccessIsAddedWhenSubkeysAreOpened) {
    MemoryRegistry registry;
    registry.SetValue(HKLM, u"SOFTWARE\\Vendor\\App", u"Id", win::REG_SZ,
                      MemoryRegistry::StringData(u"native"));
    registry.SetValue(HKLM, u"SOFTWARE\\Wow6432Node\\Vendor\\App", u"Id", win::REG_SZ,
                      MemoryRegistry::StringData(u"wow"));
    struct Case {
        const char* what;
        std::uint32_t extraAccess;
        std::u16string_view value;
    };
    const Case cases[] = {
        {"all bits set means none", NoExtraAccess, u"\t\t<Value Data=\"native\" Name=\"Id\"/>"},
        {"32-bit view", win::KEY_WOW64_32KEY, u"\t\t<Value Data=\"wow\" Name=\"Id\"/>"},
        {"64-bit view", win::KEY_WOW64_64KEY, u"\t\t<Value Data=\"native\" Name=\"Id\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RegistryKey> key;
        // The parent is opened plainly each time. Only the subkey open inside DumpRegistryKey gets
        // the extra flag, so the written Id shows which view that open used.
        ASSERT_EQ(registry.OpenKey(HKLM, u"SOFTWARE\\Vendor", win::KEY_READ, key),
                  win::ERROR_SUCCESS);
        Xml_Maker_StraightThrough writer;
        DumpRegistryKey(*key, writer, c.extraAccess);
        EXPECT_EQ(writer.WriteDocument(),
                  Document({u"\t<Application Key=\"App\">", c.value, u"\t</Application>"}));
    }
}

TEST(DumpRegistryKey, DeepNestingDoesNotExhaustTheStack) {
    // Deep enough that a walk using one call frame per level could exhaust the stack.
    constexpr unsigned kDepth = 200000;
    std::u16string path = u"Root";
    for (unsigned i = 0; i < kDepth; ++i) {
        path += u"\\K";
    }
    MemoryRegistry registry;
    // Writing the deepest value creates all the keys above it, so only the innermost key holds a
    // value.
    registry.SetValue(HKLM, path, u"Leaf", win::REG_DWORD, MemoryRegistry::DwordData(1));

    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(registry.OpenKey(HKLM, u"Root", win::KEY_READ, key), win::ERROR_SUCCESS);
    Xml_Maker_StraightThrough writer;
    DumpRegistryKey(*key, writer, NoExtraAccess);

    // Starts at the base element and descends while the only child is an Application, counting one
    // per nesting level.
    const Node* node = writer.GetDocumentElement();
    ASSERT_NE(node, nullptr);
    unsigned depth = 0;
    while (node->GetChildCount() == 1 && node->GetChild(0)->GetName() == u"Application") {
        node = node->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    // The innermost Application holds just the Leaf value.
    ASSERT_EQ(node->GetChildCount(), 1u);
    EXPECT_EQ(AttributeOf(*node->GetChild(0), u"Name"), u"Leaf");
}

}  // namespace
