/*
 * Runs the send dialog that collects contact details and a mail profile, and checks the e-mail
 * address. DoModal fills the sorted profile list from the mail system, then hands control to the
 * view until the user cancels or presses Send with an address IsValidEmail accepts; OnOK then
 * copies the selected profile's name. ProfileComboBox keeps its items in a sorted vector and
 * tracks the selection as an index that follows insertions.
 */
#include "files/CSendDlg.h"

#include <algorithm>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/locale/Locale.h"
#include "platform/mail/MailSystem.h"
#include "resources/StringIds.h"

namespace {

// Limits in code units: the at sign may stand at index 64 at most, so up to 64 characters precede
// it, and the part after it may hold up to 255.
constexpr std::size_t kMostBeforeAt = 64;
constexpr std::size_t kMostAfterAt = 255;
constexpr std::size_t kShortestAddress = 6;
constexpr std::size_t kShortestDomainLabel = 2;

// Letters and digits of every script count, one UTF-16 code unit at a time, whatever the
// user's locale: a lone surrogate half is neither.
bool IsAlphanumeric(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    }
    return locale_facts::IsLetterOrDigit(c);
}

bool IsAllDigits(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// ASCII letters compare without case, so "home" and "Home" sort together.
char16_t SortKey(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Used with upper_bound, so a new item goes after existing items that compare equal: adding "home"
// with "Home" listed puts it just after "Home".
bool SortsBefore(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char16_t x, char16_t y) { return SortKey(x) < SortKey(y); });
}

}  // namespace

int ProfileComboBox::AddString(std::u16string text) {
    auto place = std::upper_bound(items.begin(), items.end(), text, SortsBefore);
    int index = static_cast<int>(place - items.begin());
    items.insert(place, std::move(text));
    // Keeps the same item selected: with item 2 selected, inserting at index 1 or 2 moves the
    // selection to 3.
    if (selected >= index) {
        ++selected;
    }
    return index;
}

bool ProfileComboBox::SetCurSel(int index) {
    // An index out of range clears the selection as well as returning false; -1 clears it and
    // returns true.
    if (index < -1 || index >= GetCount()) {
        selected = -1;
        return false;
    }
    selected = index;
    return true;
}

std::u16string ProfileComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? items[static_cast<std::size_t>(index)]
                                            : std::u16string();
}

int ProfileComboBox::FindStringExact(std::u16string_view text) const {
    // Case-sensitive; the first match wins.
    auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

CSendDlg::CSendDlg(MailSystem& mail, SendDialogView& view) : m_mail(mail), m_view(view) {}

int CSendDlg::DoModal() {
    OnInitDialog();
    for (;;) {
        // Any button other than OK counts as Cancel; a refused Send shows the view again with the
        // members as the user left them.
        if (m_view.WaitForButton(*this) != kIdOk) {
            return kIdCancel;
        }
        if (OnOK()) {
            return kIdOk;
        }
    }
}

void CSendDlg::OnInitDialog() {
    // Empty names and names whose conversion fails are left out; the first item after sorting is
    // selected.
    for (const std::string& name : m_mail.ProfileNames()) {
        if (!name.empty()) {
            if (std::optional<std::u16string> wide = Utf8ToUtf16(name)) {
                m_cbProfiles.AddString(std::move(*wide));
            }
        }
    }
    if (m_cbProfiles.GetCount() > 0) {
        m_cbProfiles.SetCurSel(0);
    }
}

bool CSendDlg::OnOK() {
    if (!IsValidEmail(m_strEmail)) {
        LocalisedMessageBox(m_view.Window(), string_id::kInvalidEmail, kMessageIconError);
        return false;
    }
    // With nothing selected, the earlier profile text is kept.
    if (int selected = m_cbProfiles.GetCurSel(); selected >= 0) {
        m_strProfile = m_cbProfiles.GetLBText(selected);
    }
    return true;
}

bool CSendDlg::IsValidEmail(std::u16string_view text) {
    const std::size_t n = text.size();
    // No address at all is accepted.
    if (n == 0) {
        return true;
    }
    if (n < kShortestAddress || text.front() == u'@' || text.front() == u'.' ||
        !IsAlphanumeric(text.front()) || !IsAlphanumeric(text.back())) {
        return false;
    }

    bool seenAt = false;
    std::size_t atPosition = 0;
    bool dotAfterAt = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        const bool hasNext = i + 1 < n;
        const char16_t next = hasNext ? text[i + 1] : u'\0';
        if (c == u' ') {
            return false;
        }
        if (!IsAlphanumeric(c) && c != u'.' && c != u'_' && c != u'-' && c != u'@') {
            return false;
        }
        if (c == u'@') {
            if (seenAt || i > kMostBeforeAt) {
                return false;
            }
            // The first character is never the at sign, so one stands before it.
            const char16_t previous = text[i - 1];
            // The last character is alphanumeric, so an at sign always has a next one and these
            // neighbour checks always run.
            if (hasNext && (previous == u'.' || !IsAlphanumeric(previous) || next == u'.' ||
                            !IsAlphanumeric(next))) {
                return false;
            }
            seenAt = true;
            atPosition = i;
        } else if (c == u'.') {
            dotAfterAt = dotAfterAt || seenAt;
            if (next == u'.' || n - i - 1 < 2) {
                return false;
            }
        } else if (c == u'_') {
            if (seenAt || next == u'_') {
                return false;
            }
        } else if (c == u'-') {
            if (next == u'-') {
                return false;
            }
        }
    }

    if (seenAt) {
        std::u16string_view domain = text.substr(atPosition + 1);
        std::size_t start = 0;
        for (;;) {
            std::size_t dot = domain.find(u'.', start);
            std::u16string_view label =
                domain.substr(start, dot == std::u16string_view::npos ? dot : dot - start);
            if (label.size() < kShortestDomainLabel || IsAllDigits(label)) {
                return false;
            }
            if (dot == std::u16string_view::npos) {
                break;
            }
            start = dot + 1;
        }
        if (domain.size() > kMostAfterAt) {
            return false;
        }
    }
    // An address without an at sign, or with no dot after it, is refused here.
    return dotAfterAt;
}
