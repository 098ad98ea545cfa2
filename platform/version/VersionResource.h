#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file's version resource, as the version-information functions read it, and the two
// readings the maker sections make of it.

// The fixed block (VS_FIXEDFILEINFO): the versions as two 32-bit halves, each half two 16-bit
// parts, the high word first.
struct FixedFileVersion {
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
};

struct VersionResource {
    // \VarFileInfo\Translation: the language in the high 16 bits, the code page in the low,
    // in the resource's order (0x040904B0 is US English, Unicode).
    std::vector<std::uint32_t> translations;
    // \StringFileInfo: the string blocks by their name, eight hex digits of language and code
    // page ("040904B0"; found without regard to case), each its strings by name.
    std::map<std::u16string, std::map<std::u16string, std::u16string>> strings;
    // The root block "\"; none when the resource has none, or one of another size than 52 bytes.
    std::optional<FixedFileVersion> fixed;
};

// Where version resources come from: GetFileVersionInfo on a file of the machine.
class VersionResources {
public:
    virtual ~VersionResources() = default;
    // None when the file has no version resource or cannot be read.
    virtual std::optional<VersionResource> GetFileVersionInfo(std::u16string_view filePath) = 0;
};

// VerQueryValue of \StringFileInfo\%04x%04x\`name` for `translation`; none when the resource
// has no such block or string.
std::optional<std::u16string> QueryVersionString(const VersionResource& resource,
                                                 std::uint32_t translation,
                                                 std::u16string_view name);

// The product version of a file: the first translation whose language is English (language
// id AND 0x3FF equals 9), its ProductVersion string; at most `outTextSize` characters of it go
// to `outText`, and up to four dot-separated decimal numbers to the four numbers (each output
// only when given; a number that is not there is 0). False when the file has no version
// resource or the first number is 0; true otherwise, also when no English translation exists,
// in which case nothing is written.
bool GetFileProductVersion(VersionResources& source, std::u16string_view filePath,
                           std::u16string* outText, std::size_t outTextSize,
                           std::uint32_t* outMajor, std::uint32_t* outMinor,
                           std::uint32_t* outBuild, std::uint32_t* outRevision);

// The fixed block's product version as "%d.%d.%d.%d" (the high and low words of its two
// halves); none when the file has no version resource or the resource has no fixed block.
std::optional<std::u16string> GetFileFixedVersion(VersionResources& source,
                                                  std::u16string_view filePath);
