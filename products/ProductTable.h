#pragma once

#include <string>
#include <string_view>

class Xml_Maker_StraightThrough;

// The shapes of the maker's product tables: a group with its caption and column captions, rows
// of a caption and a text, and element names numbered as "%u" and "%i" number them.

// A group of two columns: `Name`, `Type` = "List-Two-Column", `ItemCaption`, `ValueCaption`;
// the writer then steps down into it.
void BeginTwoColumnGroup(Xml_Maker_StraightThrough& writer, std::u16string_view element,
                         std::u16string_view caption, std::u16string_view itemCaption = u"Item",
                         std::u16string_view valueCaption = u"Value");

// A product's own group: `Name`, `ItemCaption` = "Item", `ValueCaption` = "Value", without a
// type; the writer then steps down into it.
void BeginProductGroup(Xml_Maker_StraightThrough& writer, std::u16string_view element,
                       std::u16string_view caption);

// A row: `Name` = caption, `Value` = text.
void AddRow(Xml_Maker_StraightThrough& writer, std::u16string_view element,
            std::u16string_view caption, std::u16string_view text);

// `prefix` followed by the number in decimal ("ServiceName" and 2 give "ServiceName2").
std::u16string NumberedName(std::u16string_view prefix, long long number);
