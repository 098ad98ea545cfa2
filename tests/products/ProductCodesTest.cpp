/*
 * Tests product-code lookups against an in-memory registry: whether any code is installed, and
 * reading InstallDate, InstallLocation or DisplayVersion either from a plain code list or from
 * edition flags. The fixture's SetUp seeds B under the native Uninstall path and C under the
 * Wow6432Node path, and leaves A and D absent, so each case can mix found and missing codes. Get
 * is a template, so one table drives both the list form and the edition form, which must first be
 * filled by DetectEdition. The last test checks the built-in code tables for size, first and last
 * entry, braced form and uniqueness.
 */
#include "products/ProductCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/registry/MemoryRegistry.h"

namespace {

// Every seeded value and every lookup in these tests uses the local machine root.
constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
// The four codes differ only in their first digit; SetUp alone decides which of them count as
// installed.
const std::u16string kA = u"{A0000000-0000-0000-0000-000000000000}";
const std::u16string kB = u"{B0000000-0000-0000-0000-000000000000}";
const std::u16string kC = u"{C0000000-0000-0000-0000-000000000000}";
const std::u16string kD = u"{D0000000-0000-0000-0000-000000000000}";

// Selects which of the three getters Get calls, so one case table can cover all three values.
enum class Field { InstallDate, InstallLocation, DisplayVersion };

// Product B is registered natively without a version; product C only in the 32-bit view, with
// every value. A and D are not installed.
class ProductCodesTest : public testing::Test {
protected:
    void SetUp() override {
        const std::u16string native = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
        const std::u16string wow =
            u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
        // B gets a date and a location but no DisplayVersion; the fallback cases depend on that
        // gap.
        String(native + kB, u"InstallDate", u"20200101");
        String(native + kB, u"InstallLocation", u"C:\\B");
        // C exists only under the 32-bit view, so finding C shows that the lookups search that
        // view as well.
        String(wow + kC, u"InstallDate", u"20210101");
        String(wow + kC, u"InstallLocation", u"C:\\C");
        String(wow + kC, u"DisplayVersion", u"3.0");
    }

    // Writes a REG_SZ value under HKLM, creating the key path if it does not exist yet.
    void String(const std::u16string& path, std::u16string_view name, std::u16string_view text) {
        registry.SetValue(HKLM, path, name, win::REG_SZ, MemoryRegistry::StringData(text));
    }

    // Codes is either a ProductCodeList or a ProductEditionFlags; each getter has an overload for
    // both.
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
        // Reached only for a value outside the three enumerators.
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
    // One installed code is enough: {kA, kB} is true although A is absent, and an empty list is
    // false.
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
    // The list form tries codes in list order and takes the first non-empty value. {kC, kB} yields
    // C's date even though B also has one, and B's missing version makes the lookup fall through
    // to C.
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
        // The output is checked on failure too, so a failed lookup must leave it empty.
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
    // The flags hold one entry per code, and only the first code that has a key gets 1. In {kA,
    // kB, kC}, C is installed but stays 0.
    const Case cases[] = {
        {"native first", {kA, kB, kC}, true, {0, 1, 0}},
        {"32-bit first", {kD, kC, kB}, true, {0, 1, 0}},
        {"none", {kA, kD}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "none" case shows that when DetectEdition finds nothing, every flag stays 0.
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
    // The edition form reads only the flagged code and never falls back to another code. With no
    // flag set, it finds nothing.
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
            // ASSERT ends the test here, because every later check in the case needs a flag to be
            // set.
            ASSERT_TRUE(DetectEdition(registry, editions));
        }
        std::u16string out;
        EXPECT_EQ(Get(c.field, editions, out), c.found);
        EXPECT_EQ(out, c.out);
    }
}

// Each product has its number of codes in the order they are tried, and no code belongs to two
// editions.
TEST(MakerProductCodesTest, EachProductHasItsCodesInOrder) {
    struct Case {
        MakerProduct product;
        std::size_t count;
        std::u16string_view first;
        std::u16string_view last;
    };
    // Each row gives the code count and the first and last codes, compared as literal text in the
    // order they are tried.
    const Case cases[] = {
        {MakerProduct::Gatekind, 6, u"{92C2FD82-0C75-4586-92DA-885152BE65F7}",
         u"{AF3D5A3B-657D-4D7C-8315-31F9295BF9D9}"},
        {MakerProduct::Sleepwise, 4, u"{61ACF84E-0AFF-467E-A61D-7F3CB43A4119}",
         u"{60DBC222-CE0B-4852-8392-F8402399A7D0}"},
        {MakerProduct::NovellPlugins, 2, u"{60A95306-9E0C-4BE8-BA07-65C8C832CF6D}",
         u"{885464D5-CFE2-49C5-8423-5933A8192032}"},
        {MakerProduct::Hubdesk, 1, u"{2C31FD17-246C-4356-80D5-1573952EBA58}",
         u"{2C31FD17-246C-4356-80D5-1573952EBA58}"},
        {MakerProduct::Runwarden, 32, u"{C730DE04-9485-4FC7-B816-541B2EE02ED1}",
         u"{0F54C45C-23ED-40DD-872E-3449E4E6F210}"},
        {MakerProduct::GatekindLoadIn, 3, u"{4EDE7525-2C6F-46C6-AA36-6C441929ED3E}",
         u"{8D35466C-49C1-4BDD-9DF3-399D24024C16}"},
        {MakerProduct::SleepwiseLoadIn, 4, u"{FFFAD7A8-1E9E-46A6-BF91-135C51B4E043}",
         u"{28AB9AE1-5AB9-4BB1-86F8-7F2DC29321CA}"},
        {MakerProduct::RunwardenLoadIn, 4, u"{9B4DE1DD-F6FA-47C9-8859-1CC77B480D1B}",
         u"{B7DB313D-ECDA-4D29-B3EE-29E191377F6A}"},
        {MakerProduct::HubdeskAgent, 5, u"{65FC2582-7104-4A48-A69C-645DF794A596}",
         u"{25A6EF49-57E5-420E-A42C-0834AA47BABA}"},
    };
    // Shared across all products, so any code that appears in two products fails the insert below.
    std::set<std::u16string> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.product));
        ProductCodeList codes = ProductCodesOf(c.product);
        ASSERT_EQ(codes.size(), c.count);
        EXPECT_EQ(codes.front(), c.first);
        EXPECT_EQ(codes.back(), c.last);
        for (const std::u16string& code : codes) {
            // 38 is the 36-character GUID text plus its two braces.
            EXPECT_EQ(code.size(), 38u);
            EXPECT_EQ(code.front(), u'{');
            EXPECT_EQ(code.back(), u'}');
            EXPECT_TRUE(seen.insert(code).second);
        }
    }
}

}  // namespace
