#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Conversions between report text (UTF-16 code units) and bytes at the program's edges.

// UTF-8 for terminals and files; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Strict UTF-8 (no overlong forms, no encoded surrogates); nothing when the bytes are not UTF-8.
std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes);

// Bytes that should be UTF-8 but need not be (a process or host name, a package field): as
// UTF-8 when they are, otherwise one character per byte, 0x80-0xFF as U+0080-U+00FF (Latin-1),
// so that nothing is dropped.
std::u16string Utf8OrLatin1ToUtf16(std::string_view bytes);

// Text known to be ASCII (numbers, fixed words) as UTF-16.
std::u16string AsciiToUtf16(std::string_view text);

// Report text as the window holds, saves, sends and transforms it: without the writer's
// byte-order mark (one U+FEFF at the start; a second is text).
void DropByteOrderMark(std::u16string& text);

// The mark report text starts with when stored or written whole.
inline constexpr char16_t kByteOrderMark = u'\xFEFF';

// The code units as little-endian byte pairs, exactly as stored (no mark is added).
std::string EncodeUtf16LE(std::u16string_view text);

// The code unit stored as the little-endian byte pair at `offset`; both bytes must be there.
char16_t Utf16LEUnitAt(std::span<const std::uint8_t> bytes, std::size_t offset);

// Little-endian byte pairs (registry values, resources, report files) as code units, exactly;
// an odd last byte is no unit.
std::u16string DecodeUtf16LE(std::span<const std::uint8_t> bytes);
std::u16string DecodeUtf16LE(std::string_view bytes);
// The same up to the first NUL unit, which ends a stored string.
std::u16string DecodeUtf16LEToNul(std::span<const std::uint8_t> bytes);
std::u16string DecodeUtf16LEToNul(std::string_view bytes);

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

struct DecodedText {
    TextEncoding encoding;
    std::u16string text;
};

// Reads text that is UTF-16 (with a byte-order mark, or little-endian without one) or UTF-8
// (with or without a mark). Text without a mark is taken as UTF-16LE when it holds NUL bytes,
// as report text always does, and begins with an ASCII character in that form (markup or a
// blank, as report text and snapshots begin); otherwise NUL bytes are not text: neither
// UTF-16BE without its mark nor UTF-8 holding a NUL is read. A byte-order mark stays in the
// text as U+FEFF, which report text begins with anyway. Nothing when the bytes are neither.
std::optional<DecodedText> DecodeText(std::string_view bytes);
