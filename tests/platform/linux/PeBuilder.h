/*
 * Builds Windows program file images in memory for tests, as byte strings. PutWord and PutDword
 * write little-endian values at an offset and grow the string with zeros. Node lays out one
 * version-resource node: the header words are filled in last, after the padded UTF-16 key, the
 * value and the 4-byte-aligned children. VersionInfo turns a Description into the whole version
 * block, and ProgramFile wraps that block in DOS and PE headers with one resource section.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Windows program files built in the test, holding a version resource: small enough to read
// whole in a test, shaped as a linker lays them out (DOS header, PE headers, one resource
// section with the type, name and language directories).
namespace pe_builder {

inline void PutWord(std::string& bytes, std::size_t at, std::uint16_t value) {
    // Writing past the end first grows the string with zero bytes, so headers can be filled at any
    // offset in any order.
    if (bytes.size() < at + 2) {
        bytes.resize(at + 2, '\0');
    }
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void PutDword(std::string& bytes, std::size_t at, std::uint32_t value) {
    // The low half goes at `at`, the high half at at + 2, giving the same little-endian order over
    // four bytes.
    PutWord(bytes, at, static_cast<std::uint16_t>(value & 0xFFFF));
    PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void PadToFour(std::string& bytes) {
    // Rounds the size up to a multiple of 4 with zero bytes: 6 becomes 8, and 8 stays 8.
    bytes.resize((bytes.size() + 3) & ~std::size_t(3), '\0');
}

inline std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        // Each unit is written little-endian and a zero unit ends the text, so u"ab" becomes 6
        // bytes.
        PutWord(bytes, bytes.size(), static_cast<std::uint16_t>(c));
    }
    PutWord(bytes, bytes.size(), 0);
    return bytes;
}

// One node of a VS_VERSIONINFO tree.
inline std::string Node(const std::u16string& key, std::uint16_t type, const std::string& value,
                        std::uint16_t valueLength, const std::vector<std::string>& children) {
    // The six header bytes (length, value length, type) are reserved now and filled at the end,
    // once the whole size is known.
    std::string bytes(6, '\0');
    bytes += Utf16(key);
    PadToFour(bytes);
    bytes += value;
    for (const std::string& child : children) {
        PadToFour(bytes);
        bytes += child;
    }
    // The length covers the whole node, header and children included; the cast keeps only its low
    // 16 bits.
    PutWord(bytes, 0, static_cast<std::uint16_t>(bytes.size()));
    PutWord(bytes, 2, valueLength);
    PutWord(bytes, 4, type);
    return bytes;
}

inline std::string Text(const std::u16string& key, const std::u16string& text) {
    // Type 1 marks text. The value length counts UTF-16 units including the NUL, so a 10-character
    // text gives 11.
    return Node(key, 1, Utf16(text), static_cast<std::uint16_t>(text.size() + 1), {});
}

struct Description {
    // Each table is a name with its key/text pairs. When fixed is false, the fixed part is left
    // out and its value length is 0.
    std::vector<std::uint32_t> translations;  // language << 16 | code page
    std::vector<std::pair<std::u16string, std::vector<std::pair<std::u16string, std::u16string>>>>
        tables;
    bool fixed = true;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
};

inline std::string VersionInfo(const Description& description) {
    std::vector<std::string> infos;
    std::vector<std::string> tables;
    for (const auto& [name, strings] : description.tables) {
        std::vector<std::string> entries;
        for (const auto& [key, text] : strings) {
            entries.push_back(Text(key, text));
        }
        tables.push_back(Node(name, 1, "", 0, entries));
    }
    infos.push_back(Node(u"StringFileInfo", 1, "", 0, tables));
    std::string translations;
    for (std::uint32_t translation : description.translations) {
        PutWord(translations, translations.size(), static_cast<std::uint16_t>(translation >> 16));
        // Each translation is written as two words, language first, so 0x040904B0 becomes 0x0409
        // then 0x04B0. This value length counts bytes (4 per translation), unlike Text's count of
        // characters.
        PutWord(translations, translations.size(), static_cast<std::uint16_t>(translation));
    }
    infos.push_back(Node(u"VarFileInfo", 1, "", 0,
                         {Node(u"Translation", 0, translations,
                               static_cast<std::uint16_t>(translations.size()), {})}));
    std::string fixed;
    if (description.fixed) {
        // A 52-byte fixed part: the signature, then the struct version, then file version and
        // product version, both set to the product version. All other fields stay zero.
        fixed.assign(52, '\0');
        PutDword(fixed, 0, 0xFEEF04BD);
        PutDword(fixed, 4, 0x00010000);
        PutDword(fixed, 8, description.productVersionMS);
        PutDword(fixed, 12, description.productVersionLS);
        PutDword(fixed, 16, description.productVersionMS);
        PutDword(fixed, 20, description.productVersionLS);
    }
    return Node(u"VS_VERSION_INFO", 0, fixed, static_cast<std::uint16_t>(fixed.size()), infos);
}

// A whole program file whose one resource is `versionInfo`; `wide` chooses PE32+ over PE32.
// The version block comes last, so any shorter prefix of the file cuts it.
inline std::string ProgramFile(const std::string& versionInfo, bool wide = true) {
    // The PE headers start at 0x80, the offset stored at 0x3C. The one section is mapped at
    // address 0x1000 and stored at file offset 0x200.
    constexpr std::uint32_t kPeAt = 0x80;
    constexpr std::uint32_t kSectionRva = 0x1000;
    constexpr std::uint32_t kSectionAt = 0x200;
    // The optional header is 240 bytes for PE32+ and 224 for PE32. Its data directories start at
    // 112 and 96 respectively.
    const std::uint16_t optionalSize = wide ? 240 : 224;
    const std::size_t directoriesAt = wide ? 112 : 96;

    std::string resources;
    // Type directory: one numbered entry, RT_VERSION (16), to the name directory.
    PutWord(resources, 14, 1);
    PutDword(resources, 16, 16);
    PutDword(resources, 20, 0x80000000 | 0x18);
    // Name directory: entry 1, to the language directory.
    PutWord(resources, 0x18 + 14, 1);
    PutDword(resources, 0x18 + 16, 1);
    PutDword(resources, 0x18 + 20, 0x80000000 | 0x30);
    // Language directory: US English, to the data entry.
    PutWord(resources, 0x30 + 14, 1);
    PutDword(resources, 0x30 + 16, 0x409);
    // Without the high bit this offset leads to a data entry; at 0x48 that entry takes 16 bytes,
    // so the block starts at 0x58.
    PutDword(resources, 0x30 + 20, 0x48);
    // The data entry, then the block.
    PutDword(resources, 0x48, kSectionRva + 0x58);
    PutDword(resources, 0x4C, static_cast<std::uint32_t>(versionInfo.size()));
    resources.resize(0x58, '\0');
    resources += versionInfo;

    std::string file(kSectionAt, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    PutDword(file, 0x3C, kPeAt);
    file.replace(kPeAt, 4, std::string("PE\0\0", 4));
    // The machine word is 0x8664 for PE32+ or 0x14C for PE32, followed by a section count of 1;
    // the optional header size sits at +20.
    PutWord(file, kPeAt + 4, wide ? 0x8664 : 0x14C);
    PutWord(file, kPeAt + 6, 1);
    PutWord(file, kPeAt + 20, optionalSize);
    const std::size_t optionalAt = kPeAt + 24;
    // The optional-header magic is 0x20B for PE32+ and 0x10B for PE32, and it must agree with the
    // size chosen above.
    PutWord(file, optionalAt, wide ? 0x20B : 0x10B);
    // The directory count (16) sits just before the directories. The resource directory is index
    // 2, so its address and size go 16 bytes in.
    PutDword(file, optionalAt + directoriesAt - 4, 16);
    PutDword(file, optionalAt + directoriesAt + 16, kSectionRva);
    PutDword(file, optionalAt + directoriesAt + 20, static_cast<std::uint32_t>(resources.size()));
    const std::size_t sectionAt = optionalAt + optionalSize;
    file.replace(sectionAt, 5, ".rsrc");
    // Section header fields: virtual size at +8, address at +12, raw size at +16 and file offset
    // at +20. Both sizes equal the resource bytes.
    PutDword(file, sectionAt + 8, static_cast<std::uint32_t>(resources.size()));
    PutDword(file, sectionAt + 12, kSectionRva);
    PutDword(file, sectionAt + 16, static_cast<std::uint32_t>(resources.size()));
    PutDword(file, sectionAt + 20, kSectionAt);
    // Keeps the section data starting exactly at file offset 0x200, where the section header says
    // it is.
    file.resize(kSectionAt, '\0');
    return file + resources;
}

inline Description RestoraService() {
    Description description;
    description.translations = {0x040704B0, 0x040904B0};
    description.tables = {
        {u"040704B0", {{u"ProductVersion", u"7,0,1,2345"}}},
        {u"040904B0",
         {{u"CompanyName", u"Veltrona"}, {u"ProductVersion", u"7.0.1.2345 (release)"}}},
    };
    // 0x00070000 reads as 7.0 and 0x00010929 as 1.2345 (0x929 = 2345). That matches the
    // "7.0.1.2345" text of the second table, while the first table writes the same version with
    // commas.
    description.productVersionMS = 0x00070000;
    description.productVersionLS = 0x00010929;
    return description;
}

}  // namespace pe_builder
