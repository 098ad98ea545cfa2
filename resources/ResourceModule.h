#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// A resource type or name: a number, or (when `text` is not empty) a name such as "XSL".
struct ResourceKey {
    std::uint16_t number = 0;
    std::string_view text;

    static constexpr ResourceKey Number(std::uint16_t value) { return ResourceKey{value, {}}; }
    static constexpr ResourceKey Name(std::string_view value) { return ResourceKey{0, value}; }
    bool IsNumber() const { return text.empty(); }
    // Names compare without regard to ASCII case, as resource names always have.
    bool Matches(const ResourceKey& other) const;
};

// Standard resource types.
namespace resource_type {
inline constexpr ResourceKey Bitmap = ResourceKey::Number(2);
inline constexpr ResourceKey Dialog = ResourceKey::Number(5);
inline constexpr ResourceKey String = ResourceKey::Number(6);
inline constexpr ResourceKey RcData = ResourceKey::Number(10);
// Icons are looked up by the number Windows gives the group of an icon's sizes.
inline constexpr ResourceKey Icon = ResourceKey::Number(14);
inline constexpr ResourceKey Html = ResourceKey::Number(23);
}  // namespace resource_type

// The language of resources that have only one.
inline constexpr std::uint16_t kLanguageNeutral = 0;
inline constexpr std::uint16_t kLanguageEnglishUS = 1033;

struct ResourceEntry {
    ResourceKey type;
    ResourceKey name;
    std::uint16_t language;
    const unsigned char* data;
    std::size_t size;

    std::span<const unsigned char> Bytes() const { return {data, size}; }
};

// A set of resources compiled into the program, looked up by type, name and language.
class ResourceModule {
public:
    constexpr explicit ResourceModule(std::span<const ResourceEntry> moduleEntries)
        : entries(moduleEntries) {}

    // The resource in exactly that language, or null.
    const ResourceEntry* Find(ResourceKey type, ResourceKey name, std::uint16_t language) const;
    // The default choice among the languages present: language-neutral, else English (United
    // States), else the first one compiled in; null when there is none.
    const ResourceEntry* FindDefault(ResourceKey type, ResourceKey name) const;

    std::span<const ResourceEntry> Entries() const { return entries; }

private:
    std::span<const ResourceEntry> entries;
};

// The resources compiled into this program.
const ResourceModule& ProgramResources();
