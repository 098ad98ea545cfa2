/*
 * Writes the report's product tables through the writer: group openers that name a group, set its
 * column captions and step down into it, rows of a caption and a text, and decimal-numbered
 * element names. Attributes are set before the AddElement call that carries them, and each opened
 * group needs a StepUp from the caller.
 */
#include "products/ProductTable.h"

#include "base/TextEncoding.h"
#include "collect/ReportVocabulary.h"
#include "report/Xml_Maker_StraightThrough.h"

void BeginTwoColumnGroup(Xml_Maker_StraightThrough& writer, std::u16string_view element,
                         std::u16string_view caption, std::u16string_view itemCaption,
                         std::u16string_view valueCaption) {
    writer.AddAttribute(vocab::Name, std::u16string(caption));
    writer.AddAttribute(vocab::Type, vocab::TypeListTwoColumn);
    writer.AddAttribute(vocab::ItemCaption, std::u16string(itemCaption));
    writer.AddAttribute(vocab::ValueCaption, std::u16string(valueCaption));
    writer.AddElement(std::u16string(element));
    // Rows written after this become children of the group.
    writer.StepDown();
}

void BeginProductGroup(Xml_Maker_StraightThrough& writer, std::u16string_view element,
                       std::u16string_view caption) {
    writer.AddAttribute(vocab::Name, std::u16string(caption));
    writer.AddAttribute(vocab::ItemCaption, u"Item");
    writer.AddAttribute(vocab::ValueCaption, u"Value");
    writer.AddElement(std::u16string(element));
    writer.StepDown();
}

void AddRow(Xml_Maker_StraightThrough& writer, std::u16string_view element,
            std::u16string_view caption, std::u16string_view text) {
    writer.AddAttribute(vocab::Name, std::u16string(caption));
    writer.AddAttribute(vocab::Value, std::u16string(text));
    writer.AddElement(std::u16string(element));
}

// Negative numbers keep their sign: "Port" and -1 give "Port-1".
std::u16string NumberedName(std::u16string_view prefix, long long number) {
    return std::u16string(prefix) + AsciiToUtf16(std::to_string(number));
}
