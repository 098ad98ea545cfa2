#pragma once

#include <span>
#include <string>
#include <string_view>

// The pages and pictures the report view is made of, each an HTML resource of the program.
// Pages name each other by `fileName`; resource names are the same in capitals.
struct ViewerPage {
    std::string_view resourceName;
    std::string_view fileName;
};

std::span<const ViewerPage> ViewerPages();

// Pages the program addresses by name.
inline constexpr std::string_view kIndexPage = "QVR_Index.htm";
inline constexpr std::string_view kContentsPage = "Contents.htm";
inline constexpr std::string_view kTreePage = "xmlTree.htm";
inline constexpr std::string_view kErrorPage = "QVR_Err.htm";
inline constexpr std::string_view kBannerPage = "QVS-Banner.html";

// The bytes of a page or picture by its file name; empty when the program has none.
std::span<const unsigned char> FindViewerPage(std::string_view fileName);

// `page` with `html` as the whole content of its body element (the page's own body must be
// empty, as the desktop view fills it the same way). Empty when the page has no body element.
std::string PageWithBody(std::string_view page, std::string_view html);
