/*
 * Maps the report view's file names to their built-in resources and splices generated HTML into a
 * page's body. `FindViewerPage` looks for an exact, case-sensitive match on file name in the fixed
 * table, then fetches the default HTML resource stored under the capitalised name. `PageWithBody`
 * uses the case-insensitive tag search to replace whatever lies between the body's opening and
 * closing tags.
 */
#include "viewer/ViewerPages.h"

#include "viewer/ViewerResources.h"

namespace {

constexpr ViewerPage kPages[] = {
    {"QVR_INDEX.HTM", kIndexPage},
    {"CONTENTS.HTM", kContentsPage},
    {"XMLTREE.HTM", kTreePage},
    {"QVR_ERR.HTM", kErrorPage},
    {"QVS-BANNER.HTML", kBannerPage},
    {"DOC.GIF", "doc.gif"},
    {"OPEN.GIF", "open.gif"},
    {"CLOSED.GIF", "closed.gif"},
    {"QVS-BACKGROUND.JPG", "QVS-Background.jpg"},
    {"QVSBANNERLEFT.JPG", "QVSBannerLeft.jpg"},
    {"QVSBANNERRIGHT.JPG", "QVSBannerRight.jpg"},
};

// Finds `<tag` as a whole tag name, without regard to case, from `from` on.
std::size_t FindTag(std::string_view page, std::string_view tag, std::size_t from = 0) {
    for (std::size_t at = page.find('<', from); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        std::string_view rest = page.substr(at + 1);
        // At least one character must follow the tag name so it can be checked. When none does,
        // later `<` leave even less text, so the search ends.
        if (rest.size() <= tag.size()) {
            return std::string_view::npos;
        }
        bool same = true;
        for (std::size_t i = 0; i < tag.size() && same; ++i) {
            char c = rest[i];
            // Only the page's letters are lowered, so `tag` must be given in lower case.
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == tag[i];
        }
        char after = rest[tag.size()];
        // The next character rules out longer names, so "body" does not match "<bodyx".
        if (same && (after == '>' || after == ' ' || after == '\t' || after == '\n' ||
                     after == '\r' || after == '/')) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::span<const ViewerPage> ViewerPages() {
    return kPages;
}

std::span<const unsigned char> FindViewerPage(std::string_view fileName) {
    for (const ViewerPage& page : kPages) {
        if (page.fileName == fileName) {
            const ResourceEntry* entry = ViewerResources().FindDefault(
                resource_type::Html, ResourceKey::Name(page.resourceName));
            // A listed page whose resource is missing also yields an empty span.
            return entry ? entry->Bytes() : std::span<const unsigned char>{};
        }
    }
    return {};
}

std::string PageWithBody(std::string_view page, std::string_view html) {
    std::size_t bodyStart = FindTag(page, "body");
    // The search for the closing tag starts at the `>` that ends the opening body tag.
    std::size_t contentStart =
        bodyStart == std::string_view::npos ? bodyStart : page.find('>', bodyStart);
    std::size_t bodyEnd = contentStart == std::string_view::npos
                              ? contentStart
                              : FindTag(page, "/body", contentStart);
    if (bodyEnd == std::string_view::npos) {
        return {};
    }
    // For "<body></body>": bodyStart 0, contentStart 5, bodyEnd 6, giving "<body>" + html +
    // "</body>". Any old content between the tags is dropped.
    std::string result(page.substr(0, contentStart + 1));
    result += html;
    result += page.substr(bodyEnd);
    return result;
}
