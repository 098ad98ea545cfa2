#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplate.h"
#include "resources/ResourceModule.h"

// The user guides the Help command opens: one HTML document per UI language, under the
// resource type "CHM" and number 187.

namespace {

constexpr ResourceKey kHelpType = ResourceKey::Name("CHM");
constexpr std::uint16_t kHelpNumber = 187;

const struct {
    std::uint16_t language;
    const char* tag;  // the document's lang attribute
} kGuides[] = {
    {kUiEnglish, "en"},
    {kUiGerman, "de"},
    {kUiFrench, "fr"},
    {kUiJapanese, "ja"},
    {kUiChineseSimplified, "zh-CN"},
    {kUiSpanish, "es"},
};

std::string GuideText(std::uint16_t language) {
    const ResourceEntry* entry =
        ProgramResources().Find(kHelpType, ResourceKey::Number(kHelpNumber), language);
    if (!entry) {
        return {};
    }
    return {reinterpret_cast<const char*>(entry->data), entry->size};
}

// A label as the guide writes it: without its mnemonic ("Save &As ...", "開く(&O)...") and
// without the dots that say a dialog follows.
std::string ShownLabel(std::u16string_view label) {
    std::u16string shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label.substr(i, 2) == u"(&" && i + 3 < label.size() && label[i + 3] == u')') {
            i += 3;
        } else if (label[i] != u'&') {
            shown += label[i];
        }
    }
    // Also the colon after a label, with the (no-break) space French puts before it.
    constexpr std::u16string_view kTrailing = u". :\u00A0\u202F\uFF1A";
    while (!shown.empty() && kTrailing.find(shown.back()) != std::u16string_view::npos) {
        shown.pop_back();
    }
    return Utf16ToUtf8(shown);
}

// Runs of white space become one blank, as a browser shows them.
std::string CollapseSpaces(std::string_view text) {
    std::string collapsed;
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!space) {
            collapsed += c;
        } else if (!collapsed.empty() && collapsed.back() != ' ') {
            collapsed += ' ';
        }
    }
    return collapsed;
}

// The problem with a document's markup, or an empty string: every element closed in order
// (void elements aside), quoted attribute values, no markup characters loose in the text.
std::string MarkupProblem(std::string_view html) {
    static const std::set<std::string> kVoid = {"meta", "br", "hr", "img", "input", "link", "wbr"};
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find_first_of("<>", at)) != std::string_view::npos) {
        if (html[at] == '>') {
            return "a loose '>' at byte " + std::to_string(at);
        }
        std::size_t end = html.find('>', at);
        if (end == std::string_view::npos) {
            return "a tag without its end at byte " + std::to_string(at);
        }
        std::string_view tag = html.substr(at + 1, end - at - 1);
        if (tag.find('<') != std::string_view::npos) {
            return "a '<' inside a tag at byte " + std::to_string(at);
        }
        at = end + 1;
        if (tag.starts_with("!")) {
            continue;  // the doctype
        }
        std::size_t quotes = 0;
        for (char c : tag) {
            quotes += c == '"';
        }
        if (quotes % 2 != 0) {
            return "an unclosed attribute value in <" + std::string(tag) + ">";
        }
        bool closing = tag.starts_with("/");
        std::string_view rest = closing ? tag.substr(1) : tag;
        std::string name(rest.substr(0, rest.find_first_of(" \t\n/")));
        if (closing) {
            if (open.empty() || open.back() != name) {
                return "</" + name + "> closes " +
                       (open.empty() ? "nothing" : "<" + open.back() + ">");
            }
            open.pop_back();
        } else if (!kVoid.count(name) && !tag.ends_with("/")) {
            open.push_back(name);
        }
    }
    if (!open.empty()) {
        return "<" + open.back() + "> is never closed";
    }
    return {};
}

// Every value of attribute `name` in the document.
std::vector<std::string> AttributeValues(std::string_view html, std::string_view name) {
    std::vector<std::string> values;
    std::string pattern = " " + std::string(name) + "=\"";
    for (std::size_t at = html.find(pattern); at != std::string_view::npos;
         at = html.find(pattern, at + 1)) {
        std::size_t start = at + pattern.size();
        values.emplace_back(html.substr(start, html.find('"', start) - start));
    }
    return values;
}

TEST(HelpGuide, EachLanguageHasAWellFormedSelfContainedGuide) {
    for (const auto& [language, tag] : kGuides) {
        SCOPED_TRACE(language);
        std::string html = GuideText(language);
        ASSERT_FALSE(html.empty()) << "no guide in exactly this language";
        EXPECT_TRUE(Utf8ToUtf16(html).has_value()) << "not UTF-8";
        EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
        EXPECT_NE(html.find("<html lang=\"" + std::string(tag) + "\">"), std::string::npos);
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_EQ(MarkupProblem(html), "");
        // Opened from a temporary folder, it has nothing beside it to load: no pictures,
        // scripts or style sheets from elsewhere, and links only within itself.
        for (std::string_view outside : {" src=", "<link", "url(", "@import", "<script"}) {
            EXPECT_EQ(html.find(outside), std::string::npos) << outside;
        }
        std::vector<std::string> ids = AttributeValues(html, "id");
        for (const std::string& href : AttributeValues(html, "href")) {
            ASSERT_TRUE(href.starts_with("#")) << href;
            EXPECT_NE(std::find(ids.begin(), ids.end(), href.substr(1)), ids.end()) << href;
        }
    }
}

TEST(HelpGuide, EachGuideNamesTheButtonsAndCommandsAsItsLanguageShowsThem) {
    for (const auto& [language, tag] : kGuides) {
        SCOPED_TRACE(language);
        std::string html = CollapseSpaces(GuideText(language));
        std::vector<std::u16string> labels;
        std::optional<DialogTemplate> main =
            LoadDialogTemplate(ProgramResources(), dialog_id::kMainWindow, language);
        std::optional<DialogTemplate> send =
            LoadDialogTemplate(ProgramResources(), dialog_id::kSend, language);
        std::optional<DialogTemplate> progress =
            LoadDialogTemplate(ProgramResources(), dialog_id::kProgress, language);
        ASSERT_TRUE(main && send && progress);
        for (const DialogControl& control : main->controls) {
            if (control.controlClass == ControlClass::Button) {
                labels.push_back(control.text);  // Open, Close, Send, Save As, Help
            }
        }
        EXPECT_EQ(labels.size(), 5u);
        const DialogControl* previous = nullptr;
        for (const DialogControl& control : send->controls) {
            // The dialog's Send button, and the label before the list of mail profiles.
            if (control.id == control_id::kOk ||
                (control.id == control_id::kSendProfiles && previous)) {
                labels.push_back(control.id == control_id::kOk ? control.text : previous->text);
            }
            previous = &control;
        }
        for (const DialogControl& control : progress->controls) {
            if (control.id == control_id::kCancel) {
                labels.push_back(control.text);
            }
        }
        for (unsigned menuItem : {145u, 146u, 147u}) {  // Help, Check For Updates, About
            labels.push_back(LoadLocalisedString(ProgramResources(), menuItem, language));
        }
        EXPECT_EQ(labels.size(), 5u + 2u + 1u + 3u);
        for (const std::u16string& label : labels) {
            std::string shown = ShownLabel(label);
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(html.find(shown), std::string::npos) << shown;
        }
    }
}

TEST(HelpGuide, EachGuideGivesTheMakersNumberAndSiteAsTheProgramKnowsThem) {
    std::string site = maker_address::kWebSite;
    site = site.substr(site.find("//") + 2);
    site = site.substr(0, site.find('/'));
    for (const auto& [language, tag] : kGuides) {
        std::string html = CollapseSpaces(GuideText(language));
        EXPECT_NE(html.find(maker_address::kSupportPhone), std::string::npos) << language;
        EXPECT_NE(html.find(site), std::string::npos) << language;
    }
}

}  // namespace
