/*
 * Looks up entries of a compiled-in resource table by a linear scan, matching type and name keys
 * either by number or by text compared without ASCII case. FindDefault tries Find with two fixed
 * languages in turn before it accepts a match in any language.
 */
#include "resources/ResourceModule.h"

namespace {

// Only 'a' to 'z' are folded, so bytes outside ASCII must be equal to match.
char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool ResourceKey::Matches(const ResourceKey& other) const {
    // A numeric key never matches a text key, and two numeric keys match only when their numbers
    // are equal.
    if (IsNumber() || other.IsNumber()) {
        return IsNumber() && other.IsNumber() && number == other.number;
    }
    if (text.size() != other.text.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (AsciiUpper(text[i]) != AsciiUpper(other.text[i])) {
            return false;
        }
    }
    return true;
}

const ResourceEntry* ResourceModule::Find(ResourceKey type, ResourceKey name,
                                          std::uint16_t language) const {
    for (const ResourceEntry& entry : entries) {
        if (entry.language == language && entry.type.Matches(type) && entry.name.Matches(name)) {
            return &entry;
        }
    }
    return nullptr;
}

const ResourceEntry* ResourceModule::FindDefault(ResourceKey type, ResourceKey name) const {
    for (std::uint16_t language : {kLanguageNeutral, kLanguageEnglishUS}) {
        if (const ResourceEntry* entry = Find(type, name, language)) {
            return entry;
        }
    }
    // When neither preferred language is present, the first matching entry in table order wins,
    // whatever its language.
    for (const ResourceEntry& entry : entries) {
        if (entry.type.Matches(type) && entry.name.Matches(name)) {
            return &entry;
        }
    }
    return nullptr;
}
