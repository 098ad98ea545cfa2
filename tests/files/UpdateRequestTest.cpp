#include "files/UpdateRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"

namespace {

TEST(UpdateRequestTest, TextIsOneLineOfFixedPartsAndTheVersion) {
    const std::string expected = std::string(
                                     "<?xml version='1.0' encoding='utf-8'?>"
                                     "<veltronaupdate version=\"1\">"
                                     "<response>XML</response>"
                                     "<testing>LIVE</testing>"
                                     "<email>") +
                                 maker_address::kUpdateContactEmail +
                                 "</email>"
                                 "<language>en</language>"
                                 "<product>"
                                 "<productcode>QVS</productcode>"
                                 "<releasetype>Full</releasetype>"
                                 "<majorversion>2</majorversion>"
                                 "<minorversion>1</minorversion>"
                                 "<hotfixversion>0</hotfixversion>"
                                 "<build>34</build>"
                                 "<versionnumber>2.1.0.34</versionnumber>"
                                 "</product>"
                                 "</veltronaupdate>";
    EXPECT_EQ(Utf16ToUtf8(BuildUpdateRequest(ProgramVersion{2, 1, 0, 34})), expected);
}

TEST(UpdateRequestTest, BodyIsTheTextInUtf16LeAndOneNul) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string body;
    };
    const Case cases[] = {
        {"empty text", u"", std::string(2, '\0')},
        {"ASCII", u"<a/>", std::string("<\0a\0/\0>\0\0\0", 10)},
        {"no byte-order mark, little-endian", u"\u00E9\u20AC",
         std::string("\xE9\0\xAC\x20\0\0", 6)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeUpdateRequestBody(c.text), c.body) << c.name;
    }
}

TEST(UpdateRequestTest, BodyOfFiveHundredCharactersIs1002Bytes) {
    const std::u16string text(500, u'x');
    const std::string body = EncodeUpdateRequestBody(text);
    ASSERT_EQ(body.size(), 1002u);
    EXPECT_EQ(body.substr(1000), std::string(2, '\0'));
    EXPECT_EQ(body.substr(0, 4), std::string("x\0x\0", 4));
}

}  // namespace
