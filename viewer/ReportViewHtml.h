#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// What the report view shows for one report: the body and tree HTML from the two stylesheets,
// the page the report view opens, and the HTML each of its pages receives in its body once it
// has loaded. The desktop window and the exported folder are both built from this.
class ReportViewHtml {
public:
    // A part of a page's HTML, handed over as soon as it is made, on the thread that made it
    // and before `Translate` returns: part `index` of `count`, which joined in order are the
    // HTML `FragmentFor` gives. The text is valid during the call only. The tree comes in one
    // part, the body in three: the summary, the sections after it up to the application list,
    // and the section of each application, made after the first two. A part whose stylesheet
    // failed is not handed over.
    using PartReady = std::function<void(std::string_view page, std::size_t index,
                                         std::size_t count, std::u16string_view part)>;

    // Applies both stylesheets of `language` (0: the UI language) to the report, side by side
    // on threads of their own. A byte-order mark at the start of `reportXml` is removed from
    // the text itself.
    static ReportViewHtml Translate(std::u16string& reportXml, std::uint16_t language = 0,
                                    const PartReady& partReady = {});

    // Both stylesheets gave their HTML.
    bool Shown() const { return m_body && m_tree; }
    // The two-frame page, or the error page when either stylesheet failed.
    std::string_view Page() const;
    // The HTML written into the body of the page `fileName` once it has loaded: the body for
    // the report frame, the tree for the sidebar, the error table for the error page. Null for
    // any other page, and for a frame whose stylesheet failed.
    const std::u16string* FragmentFor(std::string_view fileName) const;

private:
    std::unique_ptr<std::u16string> m_body;
    std::unique_ptr<std::u16string> m_tree;
    std::u16string m_errorTable;
};
