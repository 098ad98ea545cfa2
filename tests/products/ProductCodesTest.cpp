#include "products/ProductCodes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/registry/MemoryRegistry.h"

namespace {

constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
const std::u16string kA = u"{A0000000-0000-0000-0000-000000000000}";
const std::u16string kB = u"{B0000000-0000-0000-0000-000000000000}";
const std::u16string kC = u"{C0000000-0000-0000-0000-000000000000}";
const std::u16string kD = u"{D0000000-0000-0000-0000-000000000000}";

enum class Field { InstallDate, InstallLocation, DisplayVersion };

// Product B is registered natively without a version; product C only in the 32-bit view, with
// every value. A and D are not installed.
class ProductCodesTest : public testing::Test {
protected:
    void SetUp() override {
        const std::u16string native = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
        const std::u16string wow =
            u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
        String(native + kB, u"InstallDate", u"20200101");
        String(native + kB, u"InstallLocation", u"C:\\B");
        String(wow + kC, u"InstallDate", u"20210101");
        String(wow + kC, u"InstallLocation", u"C:\\C");
        String(wow + kC, u"DisplayVersion", u"3.0");
    }

    void String(const std::u16string& path, std::u16string_view name, std::u16string_view text) {
        registry.SetValue(HKLM, path, name, win::REG_SZ, MemoryRegistry::StringData(text));
    }

    template <typename Codes>
    bool Get(Field field, const Codes& codes, std::u16string& out) {
        switch (field) {
            case Field::InstallDate:
                return GetProductInstallDate(registry, codes, out);
            case Field::InstallLocation:
                return GetProductInstallLocation(registry, codes, out);
            case Field::DisplayVersion:
                return GetProductDisplayVersion(registry, codes, out);
        }
        return false;
    }

    MemoryRegistry registry;
};

TEST_F(ProductCodesTest, IsProductInstalledWhenAnyCodeHasAKey) {
    struct Case {
        const char* what;
        ProductCodeList codes;
        bool installed;
    };
    const Case cases[] = {
        {"native key", {kA, kB}, true},
        {"32-bit key", {kA, kC}, true},
        {"none", {kA, kD}, false},
        {"empty list", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsProductInstalled(registry, c.codes), c.installed);
    }
}

TEST_F(ProductCodesTest, ListFormStopsAtTheFirstNonEmptyValue) {
    struct Case {
        const char* what;
        ProductCodeList codes;
        Field field;
        bool found;
        std::u16string_view out;
    };
    const Case cases[] = {
        {"first installed code", {kA, kB, kC}, Field::InstallDate, true, u"20200101"},
        {"order of the list decides", {kC, kB}, Field::InstallDate, true, u"20210101"},
        {"location", {kB, kC}, Field::InstallLocation, true, u"C:\\B"},
        {"value missing in an earlier code", {kA, kB, kC}, Field::DisplayVersion, true, u"3.0"},
        {"not installed", {kA, kD}, Field::DisplayVersion, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string out;
        EXPECT_EQ(Get(c.field, c.codes, out), c.found);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(ProductCodesTest, DetectEditionFlagsOnlyTheFirstFoundCode) {
    struct Case {
        const char* what;
        ProductCodeList codes;
        bool detected;
        std::vector<std::uint32_t> flags;
    };
    const Case cases[] = {
        {"native first", {kA, kB, kC}, true, {0, 1, 0}},
        {"32-bit first", {kD, kC, kB}, true, {0, 1, 0}},
        {"none", {kA, kD}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductEditionFlags editions(c.codes);
        EXPECT_EQ(DetectEdition(registry, editions), c.detected);
        EXPECT_EQ(editions.flags, c.flags);
    }
}

TEST_F(ProductCodesTest, EditionFormReadsOnlyTheFlaggedKey) {
    struct Case {
        const char* what;
        ProductCodeList codes;
        bool detect;
        Field field;
        bool found;
        std::u16string_view out;
    };
    const Case cases[] = {
        {"flagged key's value", {kA, kB, kC}, true, Field::InstallDate, true, u"20200101"},
        // B is flagged and has no version; C's version is not looked at.
        {"no fallback to later codes", {kA, kB, kC}, true, Field::DisplayVersion, false, u""},
        {"32-bit edition", {kC, kB}, true, Field::DisplayVersion, true, u"3.0"},
        {"nothing detected yet", {kA, kB, kC}, false, Field::InstallDate, false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductEditionFlags editions(c.codes);
        if (c.detect) {
            ASSERT_TRUE(DetectEdition(registry, editions));
        }
        std::u16string out;
        EXPECT_EQ(Get(c.field, editions, out), c.found);
        EXPECT_EQ(out, c.out);
    }
}

}  // namespace
