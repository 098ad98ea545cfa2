/*
 * Builds the update request as a single line of XML and turns it into the bytes sent as the POST
 * body.
 */
#include "files/UpdateRequest.h"

#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"

namespace {

// Wraps value in open and close tags exactly as given, with no escaping; for example
// Element(u"build", u"12") gives "<build>12</build>".
std::u16string Element(std::u16string_view name, std::u16string_view value) {
    std::u16string element;
    element.append(u"<").append(name).append(u">");
    element.append(value);
    element.append(u"</").append(name).append(u">");
    return element;
}

}  // namespace

std::u16string BuildUpdateRequest(const ProgramVersion& version) {
    // The declaration says utf-8 although the body goes out as UTF-16; the server reads it so.
    std::u16string request = u"<?xml version='1.0' encoding='utf-8'?>";
    request += u"<veltronaupdate version=\"1\">";
    request += Element(u"response", u"XML");
    request += Element(u"testing", u"LIVE");
    request += Element(u"email", AsciiToUtf16(maker_address::kUpdateContactEmail));
    // Always English, whatever the UI language.
    request += Element(u"language", u"en");
    request += u"<product>";
    request += Element(u"productcode", u"QVS");
    request += Element(u"releasetype", u"Full");
    request += Element(u"majorversion", FormatVersionPart(version.majorVersion));
    request += Element(u"minorversion", FormatVersionPart(version.minorVersion));
    request += Element(u"hotfixversion", FormatVersionPart(version.hotfixVersion));
    request += Element(u"build", FormatVersionPart(version.build));
    request += Element(u"versionnumber", FormatVersionNumber(version));
    request += u"</product>";
    request += u"</veltronaupdate>";
    return request;
}

std::string EncodeUpdateRequestBody(std::u16string_view text) {
    std::string body = EncodeUtf16LE(text);
    // Two zero bytes make one UTF-16 NUL, so a 10-character request becomes 22 bytes.
    body.append(2, '\0');
    return body;
}
