/*
 * Finds and decodes the version resource of a Windows PE file through a reader that fetches byte
 * ranges by file offset. ReadPeVersionResource walks the headers in order: the DOS header leads to
 * the PE header, the optional header to the resource directory's address, and the section table
 * maps addresses to file offsets. Three levels of resource directory then lead to one data entry,
 * whose bytes ParseVersionInfo reads as a tree of VersionNode records. A failed read or an
 * out-of-range value ends the search with none.
 */
#include "platform/linux/parsers/PeVersionParser.h"

#include <cstddef>
#include <vector>

#include "base/TextEncoding.h"

namespace {

// No version resource comes near these sizes; larger claims are malformed files.
constexpr std::uint32_t kResourceDirectoryLimit = 16u << 20;
constexpr std::uint32_t kVersionBlockLimit = 1u << 20;
constexpr std::uint32_t kHeaderOffsetLimit = 16u << 20;
constexpr std::uint16_t kSectionLimit = 96;
// Resource type 16 is the version resource. An offset word with its top bit set points to a
// subdirectory rather than to a data entry.
constexpr std::uint32_t kResourceTypeVersion = 16;
constexpr std::uint32_t kSubdirectoryFlag = 0x80000000;

std::optional<std::uint16_t> Word(std::string_view bytes, std::size_t at) {
    // The bound is checked as size minus offset so that a huge offset cannot overflow. Bytes are
    // little-endian, so "\x34\x12" gives 0x1234.
    if (at > bytes.size() || bytes.size() - at < 2) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

std::optional<std::uint32_t> Dword(std::string_view bytes, std::size_t at) {
    std::optional<std::uint16_t> low = Word(bytes, at);
    std::optional<std::uint16_t> high = Word(bytes, at + 2);
    if (!low || !high) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*low) | static_cast<std::uint32_t>(*high) << 16;
}

// Rounds up to a multiple of four: 13 gives 16, and 16 stays 16. Version nodes, their values and
// their children start on such boundaries.
std::size_t AlignFour(std::size_t at) {
    return (at + 3) & ~std::size_t(3);
}

// Holds the fields of one 40-byte section table entry that address translation needs.
struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// The file offset of `size` bytes at a relative virtual address, when one section's raw data
// holds them all.
std::optional<std::uint64_t> FileOffset(const std::vector<Section>& sections, std::uint32_t rva,
                                        std::uint32_t size) {
    // Only the raw size counts, and the first section that holds the whole range wins. For
    // example, rva 0x5010 in a section at 0x5000 with raw offset 0x400 gives file offset 0x410.
    for (const Section& section : sections) {
        if (rva < section.virtualAddress) {
            continue;
        }
        std::uint64_t into = rva - section.virtualAddress;
        if (into + size <= section.rawSize) {
            return std::uint64_t(section.rawOffset) + into;
        }
    }
    return std::nullopt;
}

// The entry of a resource directory at `at` (relative to the resource section): with `id`
// the first entry of that numeric id, else the first entry of all. Gives the entry's offset
// word.
std::optional<std::uint32_t> DirectoryEntry(std::string_view resources, std::uint32_t at,
                                            std::optional<std::uint32_t> id) {
    // A resource directory has a 16-byte header whose words at 12 and 14 count the named and
    // numbered entries. The 8-byte entries follow the header.
    std::optional<std::uint16_t> named = Word(resources, std::size_t(at) + 12);
    std::optional<std::uint16_t> numbered = Word(resources, std::size_t(at) + 14);
    if (!named || !numbered) {
        return std::nullopt;
    }
    std::size_t count = std::size_t(*named) + *numbered;
    for (std::size_t index = 0; index < count; ++index) {
        std::size_t entry = std::size_t(at) + 16 + index * 8;
        std::optional<std::uint32_t> name = Dword(resources, entry);
        std::optional<std::uint32_t> offset = Dword(resources, entry + 4);
        if (!name || !offset) {
            return std::nullopt;
        }
        // A name with the top bit set is a string name and never matches a numeric id; when no id
        // is given, the first entry is taken.
        if (!id || ((*name & kSubdirectoryFlag) == 0 && *name == *id)) {
            return offset;
        }
    }
    return std::nullopt;
}

// One node of a VS_VERSIONINFO tree: its key, value bytes and the span of its children.
struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;
    std::uint16_t valueLength = 0;
    std::size_t valueAt = 0;
    std::size_t childrenAt = 0;
    std::size_t end = 0;
};

std::optional<VersionNode> ReadNode(std::string_view block, std::size_t at, std::size_t limit) {
    // Each node begins with three words: total length, value length and type. The length must
    // cover at least these six bytes and stay within limit.
    std::optional<std::uint16_t> length = Word(block, at);
    std::optional<std::uint16_t> valueLength = Word(block, at + 2);
    std::optional<std::uint16_t> type = Word(block, at + 4);
    if (!length || !valueLength || !type || *length < 6 || at + *length > limit) {
        return std::nullopt;
    }
    VersionNode node;
    node.end = at + *length;
    node.type = *type;
    node.valueLength = *valueLength;
    std::size_t cursor = at + 6;
    // The key is UTF-16 up to a NUL unit, and that unit must lie inside the node.
    for (;;) {
        std::optional<std::uint16_t> unit = Word(block, cursor);
        if (!unit || cursor + 2 > node.end) {
            return std::nullopt;
        }
        cursor += 2;
        if (*unit == 0) {
            break;
        }
        node.key += static_cast<char16_t>(*unit);
    }
    node.valueAt = AlignFour(cursor);
    // A text value counts its length in characters, any other in bytes.
    std::size_t valueBytes = node.type == 1 ? std::size_t(node.valueLength) * 2 : node.valueLength;
    // For example, a text value of 5 characters starting at 40 takes 10 bytes, so the children
    // start at AlignFour(50) = 52, never past the node's end.
    node.childrenAt = std::min(AlignFour(node.valueAt + valueBytes), node.end);
    if (node.valueAt + valueBytes > node.end) {
        // Some writers count a text's length in bytes; the value then reaches no further
        // than its node.
        if (node.type != 1) {
            return std::nullopt;
        }
        node.childrenAt = node.end;
    }
    return node;
}

// The nodes directly below `parent`.
std::vector<VersionNode> Children(std::string_view block, const VersionNode& parent) {
    std::vector<VersionNode> children;
    std::size_t at = parent.childrenAt;
    // Six bytes are the least a child header needs. A malformed child ends the list but keeps the
    // children read before it.
    while (at + 6 <= parent.end) {
        std::optional<VersionNode> child = ReadNode(block, at, parent.end);
        if (!child) {
            break;
        }
        at = AlignFour(child->end);
        children.push_back(std::move(*child));
    }
    return children;
}

// A String's text: its characters up to the first NUL, within its node.
std::u16string NodeText(std::string_view block, const VersionNode& node) {
    std::size_t end = std::min(node.end, block.size());
    if (node.valueAt >= end) {
        return {};
    }
    return DecodeUtf16LEToNul(block.substr(node.valueAt, end - node.valueAt));
}

}  // namespace

std::optional<VersionResource> ParseVersionInfo(std::string_view block) {
    std::optional<VersionNode> root = ReadNode(block, 0, block.size());
    if (!root || root->key != u"VS_VERSION_INFO") {
        return std::nullopt;
    }
    VersionResource resource;
    // A fixed part of exactly 52 bytes that fits in the root gives the version dwords at offsets 8
    // to 20; any other size leaves fixed unset.
    if (root->valueLength == 52 && root->valueAt + 52 <= root->end) {
        FixedFileVersion fixed;
        fixed.fileVersionMS = Dword(block, root->valueAt + 8).value_or(0);
        fixed.fileVersionLS = Dword(block, root->valueAt + 12).value_or(0);
        fixed.productVersionMS = Dword(block, root->valueAt + 16).value_or(0);
        fixed.productVersionLS = Dword(block, root->valueAt + 20).value_or(0);
        resource.fixed = fixed;
    }
    for (const VersionNode& info : Children(block, *root)) {
        if (info.key == u"StringFileInfo") {
            for (const VersionNode& table : Children(block, info)) {
                // Each table is keyed by its own key. try_emplace keeps the first of any repeated
                // string names within a table.
                auto& strings = resource.strings[table.key];
                for (const VersionNode& entry : Children(block, table)) {
                    strings.try_emplace(entry.key, NodeText(block, entry));
                }
            }
        } else if (info.key == u"VarFileInfo") {
            for (const VersionNode& var : Children(block, info)) {
                if (var.key != u"Translation") {
                    continue;
                }
                // Each Translation entry is two words, language then code page, read until the
                // value or the node runs out. For example, 0x0409 and 0x04B0 give 0x040904B0.
                for (std::size_t at = var.valueAt;
                     at + 4 <= var.valueAt + var.valueLength && at + 4 <= var.end; at += 4) {
                    std::uint32_t language = Word(block, at).value_or(0);
                    std::uint32_t codePage = Word(block, at + 2).value_or(0);
                    resource.translations.push_back(language << 16 | codePage);
                }
            }
        }
    }
    return resource;
}

std::optional<VersionResource> ReadPeVersionResource(const FileBytesReader& read) {
    // The DOS header is 64 bytes and starts with "MZ"; the dword at 0x3C is the offset of the PE
    // header.
    std::optional<std::string> dos = read(0, 64);
    if (!dos || dos->substr(0, 2) != "MZ") {
        return std::nullopt;
    }
    std::uint32_t peAt = Dword(*dos, 0x3C).value_or(0);
    if (peAt < 64 || peAt > kHeaderOffsetLimit) {
        return std::nullopt;
    }
    // The signature "PE\0\0" is followed by the 20-byte COFF header, which holds the section count
    // at 6 and the optional header size at 20, counted from the signature.
    std::optional<std::string> coff = read(peAt, 24);
    if (!coff || coff->substr(0, 4) != std::string_view("PE\0\0", 4)) {
        return std::nullopt;
    }
    std::uint16_t sectionCount = Word(*coff, 6).value_or(0);
    std::uint16_t optionalSize = Word(*coff, 20).value_or(0);
    if (sectionCount == 0 || sectionCount > kSectionLimit) {
        return std::nullopt;
    }
    std::optional<std::string> optional = read(std::uint64_t(peAt) + 24, optionalSize);
    if (!optional) {
        return std::nullopt;
    }
    std::uint16_t magic = Word(*optional, 0).value_or(0);
    // Magic 0x10B (PE32) puts the data directories at 96 and 0x20B (PE32+) at 112; the directory
    // count is the dword just before them.
    std::size_t directoriesAt = magic == 0x10B ? 96 : magic == 0x20B ? 112 : 0;
    if (directoriesAt == 0) {
        return std::nullopt;
    }
    std::uint32_t directoryCount = Dword(*optional, directoriesAt - 4).value_or(0);
    // Each directory is 8 bytes, an address and a size. Index 2 is the resource table, so fewer
    // than three directories means there is none.
    std::optional<std::uint32_t> resourceRva = Dword(*optional, directoriesAt + 2 * 8);
    std::optional<std::uint32_t> resourceSize = Dword(*optional, directoriesAt + 2 * 8 + 4);
    if (directoryCount < 3 || !resourceRva || !resourceSize || *resourceRva == 0 ||
        *resourceSize < 16 || *resourceSize > kResourceDirectoryLimit) {
        return std::nullopt;
    }
    std::optional<std::string> table =
        read(std::uint64_t(peAt) + 24 + optionalSize, std::uint32_t(sectionCount) * 40);
    if (!table) {
        return std::nullopt;
    }
    std::vector<Section> sections;
    for (std::size_t index = 0; index < sectionCount; ++index) {
        std::size_t at = index * 40;
        sections.push_back(
            Section{Dword(*table, at + 12).value_or(0), Dword(*table, at + 8).value_or(0),
                    Dword(*table, at + 16).value_or(0), Dword(*table, at + 20).value_or(0)});
    }
    // The resource directory's address is relative to the loaded image, and the section table
    // turns it into a file offset.
    std::optional<std::uint64_t> resourcesAt = FileOffset(sections, *resourceRva, *resourceSize);
    std::optional<std::string> resources =
        resourcesAt ? read(*resourcesAt, *resourceSize) : std::nullopt;
    if (!resources) {
        return std::nullopt;
    }
    // Type, name, language: the first version resource of the first name and language.
    std::optional<std::uint32_t> entry = DirectoryEntry(*resources, 0, kResourceTypeVersion);
    // Each of the two steps needs the subdirectory bit on the entry it follows, masked off to give
    // the next directory's offset. The entry reached last must lack the bit, because it points to
    // a data entry.
    for (int level = 0; level < 2; ++level) {
        if (!entry || (*entry & kSubdirectoryFlag) == 0) {
            return std::nullopt;
        }
        entry = DirectoryEntry(*resources, *entry & ~kSubdirectoryFlag, std::nullopt);
    }
    if (!entry || (*entry & kSubdirectoryFlag) != 0) {
        return std::nullopt;
    }
    // The leaf is a data entry holding an address and a size. The address is relative to the
    // image, not to the resource section, so it is mapped through the sections again.
    std::optional<std::uint32_t> dataRva = Dword(*resources, *entry);
    std::optional<std::uint32_t> dataSize = Dword(*resources, std::size_t(*entry) + 4);
    if (!dataRva || !dataSize || *dataSize > kVersionBlockLimit) {
        return std::nullopt;
    }
    std::optional<std::uint64_t> blockAt = FileOffset(sections, *dataRva, *dataSize);
    std::optional<std::string> block = blockAt ? read(*blockAt, *dataSize) : std::nullopt;
    if (!block) {
        return std::nullopt;
    }
    return ParseVersionInfo(*block);
}
