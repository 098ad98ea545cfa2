/*
 * Tests the send dialog's address rule, its sorted profile list and whole DoModal runs. The runs
 * pair CSendDlg with a FakeMailSystem that supplies profile names and a ScriptedSendDialog that
 * plays one step per showing and records what each showing displayed. Messages the dialog sends
 * are written to a shared EventLog. A step returns the button pressed, and OK with an unacceptable
 * address produces a message and another showing.
 */
#include "files/CSendDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localisation/Localisation.h"
#include "tests/files/SendFakes.h"

namespace {

std::u16string Repeated(char16_t c, std::size_t count) {
    return std::u16string(count, c);
}

// The rows pin the limits. Empty passes because the field is optional. An address allows at most
// 64 characters before the at sign and 255 after it (251 b's plus ".com"), and needs at least 6
// characters in all. Domain labels need two or more characters and must not be all digits.
// Separators may not be doubled or sit at the edges, and characters such as plus, blanks, angle
// brackets, line breaks and lone surrogates are refused.
TEST(CSendDlgTest, EmailAddressRule) {
    const struct {
        const char* name;
        std::u16string address;
        bool valid;
    } cases[] = {
        {"empty: the field is optional", u"", true},
        {"plain", u"ann@example.com", true},
        {"dots, underscore and hyphens before the at sign", u"ann.b_c-d@mail-1.example.com", true},
        {"shortest", u"a@bc.de", true},
        {"letters of other scripts", u"j\u00f6rg@m\u00fcller.de", true},
        {"digits in a label with letters", u"ann@mail2.example.com", true},
        {"hyphen in the domain", u"ann@my-host.example.com", true},
        {"64 characters before the at sign", Repeated(u'a', 64) + u"@example.com", true},
        {"65 characters before the at sign", Repeated(u'a', 65) + u"@example.com", false},
        {"255 characters after the at sign", u"ann@" + Repeated(u'b', 251) + u".com", true},
        {"256 characters after the at sign", u"ann@" + Repeated(u'b', 252) + u".com", false},
        {"under 6 characters", u"a@b.c", false},
        {"two at signs", u"ann@bob@example.com", false},
        {"two dots", u"ann..b@example.com", false},
        {"two dots in the domain", u"ann@example..com", false},
        {"two underscores", u"ann__b@example.com", false},
        {"two hyphens", u"ann--b@example.com", false},
        {"underscore after the at sign", u"ann@ex_ample.com", false},
        {"one-character label", u"ann@e.example.com", false},
        {"one-character last label", u"ann@example.c", false},
        {"all-digit label", u"ann@123.example.com", false},
        {"all-digit last label", u"ann@example.123", false},
        {"dot last but one", u"ann@example.c.d", false},
        {"dot before the at sign", u"ann.@example.com", false},
        {"dot after the at sign", u"ann@.example.com", false},
        {"hyphen before the at sign", u"ann-@example.com", false},
        {"hyphen after the at sign", u"ann@-example.com", false},
        {"no at sign", u"ann.example.com", false},
        {"no dot after the at sign", u"ann.b@examplecom", false},
        {"blank inside", u"ann b@example.com", false},
        {"leading blank", u" ann@example.com", false},
        {"trailing blank", u"ann@example.com ", false},
        {"starts with the at sign", u"@annexample.com", false},
        {"starts with a dot", u".ann@example.com", false},
        {"starts with an underscore", u"_ann@example.com", false},
        {"ends with a dot", u"ann@example.com.", false},
        {"plus sign", u"ann+tag@example.com", false},
        {"angle bracket", u"ann@example.com>", false},
        {"line break", u"ann@example.com\r\nBcc:x@y.zz", false},
        {"lone surrogate half", u"ann\xD800@example.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address is printed as UTF-8 so that a failing row shows what was tested.
        EXPECT_EQ(CSendDlg::IsValidEmail(c.address), c.valid) << Utf16ToUtf8(c.address);
    }
}

// AddString returns the index where the item landed in case-insensitive order. Work goes to 0;
// Home then takes 0 and pushes Work, and the selection with it, to 1; alpha lands before Beta,
// both before Home; zulu ends at 4.
TEST(CSendDlgTest, ProfileListStaysSortedAndKeepsItsSelection) {
    ProfileComboBox list;
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.AddString(u"Work"), 0);
    EXPECT_TRUE(list.SetCurSel(0));
    EXPECT_EQ(list.AddString(u"Home"), 0);
    EXPECT_EQ(list.GetCurSel(), 1) << "the selected item moved down, the selection with it";
    EXPECT_EQ(list.AddString(u"alpha"), 0);
    EXPECT_EQ(list.AddString(u"Beta"), 1);
    EXPECT_EQ(list.AddString(u"zulu"), 4);

    std::vector<std::u16string> items;
    for (int i = 0; i < list.GetCount(); ++i) {
        items.push_back(list.GetLBText(i));
    }
    EXPECT_EQ(items, (std::vector<std::u16string>{u"alpha", u"Beta", u"Home", u"Work", u"zulu"}));
    EXPECT_EQ(list.GetLBText(list.GetCurSel()), u"Work");

    // Lookup is case-sensitive, unlike the ordering.
    EXPECT_EQ(list.FindStringExact(u"Home"), 2);
    EXPECT_EQ(list.FindStringExact(u"home"), -1);
    // Indexes outside 0..count-1 read as empty text.
    EXPECT_EQ(list.GetLBText(5), u"");
    EXPECT_EQ(list.GetLBText(-1), u"");
    // A refused selection still clears the current one to -1, and -1 itself is accepted.
    EXPECT_FALSE(list.SetCurSel(5));
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_TRUE(list.SetCurSel(-1));
}

// Forces English for the run so message text is predictable, and restores the saved language
// afterwards. events_ is declared before messages_ because members are built in declaration order
// and messages_ is given a reference to it.
class CSendDlgRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
    }
    void TearDown() override { OverrideUiLanguage(savedLanguage_); }

    EventLog events_;
    RecordingMessages messages_{events_};

private:
    std::uint16_t savedLanguage_ = kUiEnglish;
};

TEST_F(CSendDlgRunTest, FirstProfileInAlphabeticalOrderIsPreselected) {
    // The unnamed profile is dropped, the rest are sorted, and index 0 is preselected; an empty
    // event log means no message was sent.
    FakeMailSystem mail({.profiles = {"Work", "Home", ""}}, events_);
    ScriptedSendDialog view({PressSend()});
    CSendDlg dialog(mail, view);
    EXPECT_EQ(dialog.DoModal(), kIdOk);

    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0].profiles, (std::vector<std::u16string>{u"Home", u"Work"}))
        << "a profile without a name is left out";
    EXPECT_EQ(view.shown[0].selected, 0);
    EXPECT_EQ(dialog.m_strProfile, u"Home");
    EXPECT_TRUE(events_.empty());
}

TEST_F(CSendDlgRunTest, InvalidAddressKeepsTheDialogOpenUntilItIsCorrected) {
    FakeMailSystem mail({.profiles = {"Work", "Home"}}, events_);
    // There are three showings. The first two end in OK with a bad address and each yields one
    // message 139; the third is accepted after the address is corrected.
    ScriptedSendDialog view({
        Fill(u"Ann", u"ann@@example.com", u"", u"", u""),
        [](CSendDlg& dialog) {
            dialog.m_cbProfiles.SetCurSel(dialog.m_cbProfiles.FindStringExact(u"Work"));
            return kIdOk;  // the address is still wrong
        },
        [](CSendDlg& dialog) {
            dialog.m_strEmail = u"ann@example.com";
            return kIdOk;
        },
    });
    CSendDlg dialog(mail, view);
    EXPECT_EQ(dialog.DoModal(), kIdOk);

    EXPECT_EQ(events_, (EventLog{"message 139 to dialog", "message 139 to dialog"}));
    ASSERT_EQ(view.shown.size(), 3u);
    EXPECT_EQ(view.shown[1].email, u"ann@@example.com") << "the typed address stays";
    EXPECT_EQ(dialog.m_strEmail, u"ann@example.com");
    EXPECT_EQ(dialog.m_strName, u"Ann");
    // The profile picked in the list at the second showing is the one the dialog reports.
    EXPECT_EQ(dialog.m_strProfile, u"Work");
}

TEST_F(CSendDlgRunTest, CancelLeavesTheProfileUnset) {
    const struct {
        const char* name;
        std::vector<ScriptedSendDialog::Step> steps;
        EventLog events;
    } cases[] = {
        {"cancel at once", {PressCancel()}, {}},
        {"cancel after a refused address",
         {Fill(u"", u"not an address", u"", u"", u""), PressCancel()},
         {"message 139 to dialog"}},
    };
    // Cancel returns kIdCancel with no profile, whether or not a refused address came first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // events_ belongs to the fixture, so it is emptied before each case.
        events_.clear();
        FakeMailSystem mail({.profiles = {"Home"}}, events_);
        ScriptedSendDialog view(c.steps);
        CSendDlg dialog(mail, view);
        EXPECT_EQ(dialog.DoModal(), kIdCancel);
        EXPECT_EQ(dialog.m_strProfile, u"");
        EXPECT_EQ(events_, c.events);
    }
}

TEST_F(CSendDlgRunTest, WithoutProfilesNothingIsSelectedOrChosen) {
    FakeMailSystem mail({}, events_);
    ScriptedSendDialog view({PressSend()});
    CSendDlg dialog(mail, view);
    EXPECT_EQ(dialog.DoModal(), kIdOk);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(view.shown[0].profiles.empty());
    // With an empty list the selection stays -1, yet OK is still returned, with an empty profile.
    EXPECT_EQ(view.shown[0].selected, -1);
    EXPECT_EQ(dialog.m_strProfile, u"");
}

}  // namespace
