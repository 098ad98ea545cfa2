/*
 * Keeps the UI language in one atomic, set from the user's language at start-up or overridden by a
 * terminal user. Resources are then found in that language, with the module's default entry as the
 * fallback. Strings go from FindLocalisedResource through their string block into a caller's
 * buffer or a string object. LocalisedMessageBox uses that path to show a titled message through
 * the current MessageUi.
 */
#include "localisation/Localisation.h"

#include <algorithm>
#include <atomic>

#include "platform/locale/Locale.h"
#include "resources/StringBlock.h"
#include "resources/StringIds.h"

namespace {

constexpr unsigned kFirstInvalidStringId = 0xFFFF0;
// Strings loaded into string objects go through a buffer of this many characters.
constexpr int kStringObjectBuffer = 2048;

// English until ChooseUiLanguage or OverrideUiLanguage stores another value; atomic, so any thread
// may read it.
std::atomic<std::uint16_t> uiLanguage{kUiEnglish};

}  // namespace

std::uint16_t UiLanguageForUserLanguage(std::uint16_t userLanguage) {
    // Only the low 10 bits, the primary language, decide: 1031 (0x407) gives 0x07, German, and
    // 3082 (0xC0A) gives 0x0A, Spanish. Any sublanguage maps the same way.
    switch (userLanguage & 0x3FF) {
        case 0x04:
            return kUiChineseSimplified;
        case 0x07:
            return kUiGerman;
        case 0x0A:
            return kUiSpanish;
        case 0x0C:
            return kUiFrench;
        case 0x11:
            return kUiJapanese;
        default:
            return kUiEnglish;
    }
}

bool IsUiLanguage(std::uint16_t language) {
    constexpr std::uint16_t kLanguages[] = {kUiEnglish,           kUiGerman, kUiFrench, kUiJapanese,
                                            kUiChineseSimplified, kUiSpanish};
    // Matches the six identifiers exactly, so 2055 (0x807) is refused even though its primary
    // language maps to German.
    return std::find(std::begin(kLanguages), std::end(kLanguages), language) !=
           std::end(kLanguages);
}

void ChooseUiLanguage() {
    uiLanguage.store(UiLanguageForUserLanguage(locale_facts::UserDefaultLanguage().id));
}

bool OverrideUiLanguage(std::uint16_t language) {
    if (!IsUiLanguage(language)) {
        return false;
    }
    uiLanguage.store(language);
    return true;
}

std::uint16_t GetUiLanguage() {
    return uiLanguage.load();
}

const unsigned char* FindLocalisedResource(const ResourceModule& module, ResourceKey type,
                                           ResourceKey name, std::uint16_t language,
                                           std::size_t* size) {
    const ResourceEntry* entry =
        module.Find(type, name, language == 0 ? GetUiLanguage() : language);
    if (!entry) {
        entry = module.FindDefault(type, name);
    }
    if (size) {
        *size = entry ? entry->size : 0;
    }
    return entry ? entry->data : nullptr;
}

int LoadLocalisedString(const ResourceModule& module, unsigned id, char16_t* buffer, int capacity,
                        std::uint16_t language) {
    if (!buffer || capacity <= 0) {
        return 0;
    }
    buffer[0] = u'\0';
    // The buffer is terminated before this check, so even a refused id leaves the caller an empty
    // string.
    if (id >= kFirstInvalidStringId) {
        return 0;
    }
    std::size_t size = 0;
    const unsigned char* block = FindLocalisedResource(
        module, resource_type::String,
        ResourceKey::Number(static_cast<std::uint16_t>(StringBlockNumber(id))), language, &size);
    if (!block) {
        return 0;
    }
    // id selects block StringBlockNumber(id), and its remainder by kStringsPerBlock picks the
    // string inside that block.
    std::u16string text = StringFromBlock({block, size}, id % kStringsPerBlock);
    // One slot is kept for the NUL: with capacity 2048, a 3000-character string copies 2047
    // characters.
    int count = static_cast<int>(std::min<std::size_t>(text.size(), capacity - 1));
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = u'\0';
    return count;
}

std::u16string LoadLocalisedString(const ResourceModule& module, unsigned id,
                                   std::uint16_t language) {
    char16_t buffer[kStringObjectBuffer];
    int count = LoadLocalisedString(module, id, buffer, kStringObjectBuffer, language);
    return std::u16string(buffer, static_cast<std::size_t>(count));
}

int LocalisedMessageBox(WindowHandle owner, unsigned textId, unsigned style) {
    const ResourceModule& module = ProgramResources();
    return CurrentMessageUi().ShowMessage(owner,
                                          LoadLocalisedString(module, string_id::kProductTitle),
                                          LoadLocalisedString(module, textId), style);
}
