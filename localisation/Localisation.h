#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "localisation/MessageUi.h"
#include "resources/ResourceModule.h"

// The UI language languages of the program.
inline constexpr std::uint16_t kUiEnglish = 1033;
inline constexpr std::uint16_t kUiGerman = 1031;
inline constexpr std::uint16_t kUiFrench = 1036;
inline constexpr std::uint16_t kUiJapanese = 1041;
inline constexpr std::uint16_t kUiChineseSimplified = 2052;
inline constexpr std::uint16_t kUiSpanish = 3082;

// The UI language for a user's default language: its primary language picks German, French,
// Japanese, Chinese (Simplified, for every Chinese variant) or Spanish (modern sort, for every
// Spanish variant); any other language gets English.
std::uint16_t UiLanguageForUserLanguage(std::uint16_t userLanguage);
bool IsUiLanguage(std::uint16_t language);

// Sets the UI language from the user's default language; run once at start-up.
void ChooseUiLanguage();
// Sets the UI language as given, for a terminal user who asks for one; false (and no change)
// for a language the program does not have.
bool OverrideUiLanguage(std::uint16_t language);
std::uint16_t GetUiLanguage();

// The resource's bytes in `language` (0: the UI language), else the module's default choice;
// null when neither exists.
const unsigned char* FindLocalisedResource(const ResourceModule& module, ResourceKey type,
                                           ResourceKey name, std::uint16_t language,
                                           std::size_t* size = nullptr);

// Copies string `id` into `buffer`, cut to capacity - 1 characters and NUL-terminated; returns
// the number of characters copied, 0 when there is no such string.
int LoadLocalisedString(const ResourceModule& module, unsigned id, char16_t* buffer, int capacity,
                        std::uint16_t language = 0);
// String `id` as a string object (at most 2047 characters); empty when there is none.
std::u16string LoadLocalisedString(const ResourceModule& module, unsigned id,
                                   std::uint16_t language = 0);

// Shows string `textId` under the product title, both in the UI language.
int LocalisedMessageBox(WindowHandle owner, unsigned textId, unsigned style);
