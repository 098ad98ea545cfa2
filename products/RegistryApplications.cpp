/*
 * Dumps registry trees of installed applications into the report and turns registry values into
 * report text. DumpRegistryApplications opens the given key, writes a Class element, and hands
 * that key and then the 32-bit uninstall key to DumpRegistryKey. DumpRegistryKey walks subkeys
 * depth first with an explicit stack of open keys. Each key's values go through
 * WriteRegistryValue, which renders strings and DWORDs as text, multi-strings as an array of
 * items, and other types as a fixed notice.
 */
#include "products/RegistryApplications.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "collect/ReportVocabulary.h"

namespace {

// Stored reports and their stylesheets depend on these exact texts, misspelling included.
constexpr char16_t kDataSizeMismatch[] = u"Data size mismatch.";
constexpr char16_t kNonDisplayableData[] = u"Non-dispayable data.";

// The string at the start of `units`, or none when no NUL ends it within them.
std::optional<std::u16string_view> TerminatedString(std::u16string_view units) {
    // Example: units "ab\0c" give "ab"; "abc" with no NUL gives none.
    std::size_t length = units.find(u'\0');
    if (length == std::u16string_view::npos) {
        return std::nullopt;
    }
    return units.substr(0, length);
}

// A string value whose data holds no NUL is reported as a size mismatch instead of being read up
// to the buffer's end.
std::u16string StringText(const std::uint8_t* data, std::uint32_t size) {
    if (!data) {
        return kDataSizeMismatch;
    }
    std::u16string units = DecodeUtf16LE(std::span(data, size));
    std::optional<std::u16string_view> text = TerminatedString(units);
    return text ? std::u16string(*text) : std::u16string(kDataSizeMismatch);
}

std::u16string DwordText(const std::uint8_t* data, std::uint32_t size) {
    if (!data || size < 4) {
        return kDataSizeMismatch;
    }
    // Little-endian: bytes 2C 01 00 00 give 300; bytes past the fourth are ignored.
    std::uint32_t value =
        static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
        static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    std::string digits = std::to_string(value);
    // The digits are ASCII, so copying each char into one UTF-16 unit is exact.
    return std::u16string(digits.begin(), digits.end());
}

void WriteMultiString(std::u16string_view name, const std::uint8_t* data, std::uint32_t size,
                      Xml_Maker_StraightThrough& writer) {
    writer.AddAttribute(vocab::Name, std::u16string(name));
    writer.AddAttribute(vocab::Type, vocab::TypeArray);
    writer.AddElement(vocab::Value);
    // Items nest under the Value element; an empty list leaves it with no children before StepUp
    // returns.
    writer.StepDown();
    for (std::u16string& item : SplitMultiString(data, size)) {
        writer.AddAttribute(vocab::Data, std::move(item));
        writer.AddElement(vocab::Item);
    }
    writer.StepUp();
}

}  // namespace

std::vector<std::u16string> SplitMultiString(const std::uint8_t* data, std::uint32_t size) {
    std::vector<std::u16string> items;
    if (!data) {
        return items;
    }
    std::u16string units = DecodeUtf16LE(std::span(data, size));
    // Example: units 'a',0,'b',0,0 (10 bytes): unit 0 yields "a", unit 2 yields "b", then 10 - 8 =
    // 2 is below 3 and the result is {"a", "b"}.
    std::size_t unit = 0;
    // An item needs its first unit and more data after it; an empty item ends the list.
    while (size - 2 * unit >= 3 && units[unit] != 0) {
        std::optional<std::u16string_view> item =
            TerminatedString(std::u16string_view(units).substr(unit));
        // An item without a closing NUL is dropped and ends the list.
        if (!item) {
            break;
        }
        items.emplace_back(*item);
        unit += item->size() + 1;
    }
    return items;
}

namespace {

// A key being dumped and how far its subkeys have been written.
struct Frame {
    // Owns the subkey and closes it when the frame is popped; the caller's own key stays open.
    std::unique_ptr<RegistryKey> owned;  // null for the key the caller passed
    // Points at *owned or at the caller's key; moving `owned` does not move the key object, so the
    // pointer stays valid.
    RegistryKey* key;
    // Counts and maximum lengths that size the enumeration buffers.
    RegistryKeyInfo info;
    // Index of the next subkey to enumerate; it is advanced before the call, so a failed
    // enumeration is skipped, not retried.
    std::uint32_t nextSubKey = 0;
};

Frame StartFrame(RegistryKey& key, std::unique_ptr<RegistryKey> owned) {
    Frame frame{std::move(owned), &key, {}, 0};
    // A key that cannot be queried shows no subkeys and no values.
    if (key.QueryInfo(frame.info) != win::ERROR_SUCCESS) {
        frame.info = RegistryKeyInfo{};
    }
    return frame;
}

void WriteValues(RegistryKey& key, const RegistryKeyInfo& info, Xml_Maker_StraightThrough& writer) {
    std::u16string name;
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    // Indices come from the value count taken at frame start; the +1 below leaves room for the
    // name's terminator.
    for (std::uint32_t index = 0; index < info.values; ++index) {
        // One call gives the name and the data together, as enumerating the name and then
        // querying it by name would.
        if (key.EnumValue(index, name, info.maxValueNameLength + 1, type, data,
                          info.maxValueDataLength) != win::ERROR_SUCCESS) {
            // A value that fails to enumerate is left out of the report.
            continue;
        }
        WriteRegistryValue(name, type, data.data(), static_cast<std::uint32_t>(data.size()),
                           writer);
    }
}

}  // namespace

win::LSTATUS DumpRegistryApplications(Registry& registry, RegistryRoot root,
                                      std::u16string_view nativePath,
                                      Xml_Maker_StraightThrough& writer) {
    std::unique_ptr<RegistryKey> nativeKey;
    win::LSTATUS result = registry.OpenKey(root, nativePath, win::KEY_READ, nativeKey);
    // On failure nothing is written and the open error is returned.
    if (result != win::ERROR_SUCCESS) {
        return result;
    }
    writer.AddAttribute(vocab::ClassName, vocab::ClassRegistryApplications);
    writer.AddAttribute(vocab::Path, std::u16string(nativePath));
    writer.AddElement(vocab::Class);
    writer.StepDown();
    DumpRegistryKey(*nativeKey, writer, NoExtraAccess);
    // The native key is released before the 32-bit key is opened.
    nativeKey.reset();

    std::unique_ptr<RegistryKey> key32;
    // Always under HKLM, whatever `root` is; its subkeys join the same Class element as the native
    // key's.
    result = registry.OpenKey(RegistryRoot::LocalMachine, UninstallKeyPath32, win::KEY_READ, key32);
    if (result == win::ERROR_SUCCESS) {
        DumpRegistryKey(*key32, writer, NoExtraAccess);
    }
    writer.StepUp();
    // The returned status is that of the 32-bit open, so a missing 32-bit key gives an error even
    // though the Class was written.
    return result;
}

void DumpRegistryKey(RegistryKey& key, Xml_Maker_StraightThrough& writer,
                     std::uint32_t extraAccess) {
    // NoExtraAccess opens subkeys with KEY_READ alone; any other value is ORed into it.
    const std::uint32_t subKeyAccess =
        extraAccess == NoExtraAccess ? win::KEY_READ : win::KEY_READ | extraAccess;
    // Each frame is one open key of the path from `key` down; the writer stands inside the
    // Application element of every frame but the first.
    std::vector<Frame> path;
    path.push_back(StartFrame(key, nullptr));
    std::u16string name;
    while (!path.empty()) {
        // Taken again on each pass, because the push_back below can reallocate the vector and
        // leave an older reference dangling.
        Frame& top = path.back();
        if (top.nextSubKey < top.info.subKeys) {
            std::uint32_t index = top.nextSubKey++;
            if (top.key->EnumKey(index, name, top.info.maxSubKeyLength + 1) != win::ERROR_SUCCESS) {
                continue;
            }
            // The Application element is written even when the subkey then fails to open; it stays
            // empty and the writer does not step down.
            writer.AddAttribute(vocab::Key, name);
            writer.AddElement(vocab::Application);
            std::unique_ptr<RegistryKey> subKey;
            if (top.key->OpenSubKey(name, subKeyAccess, subKey) == win::ERROR_SUCCESS && subKey) {
                writer.StepDown();
                // Bound before the move, since `subKey` is null afterwards.
                RegistryKey& opened = *subKey;
                path.push_back(StartFrame(opened, std::move(subKey)));
            }
            continue;
        }
        // With all subkeys done, the key's own values are written last, inside its element and
        // after its children.
        WriteValues(*top.key, top.info, writer);
        path.pop_back();  // closes the key
        if (!path.empty()) {
            // The first frame has no element of its own, so only deeper frames step back up.
            writer.StepUp();
        }
    }
}

void WriteRegistryValue(std::u16string_view name, std::uint32_t type, const std::uint8_t* data,
                        std::uint32_t size, Xml_Maker_StraightThrough& writer) {
    // REG_EXPAND_SZ text is written as stored, without expanding variables.
    switch (type) {
        case win::REG_SZ:
        case win::REG_EXPAND_SZ:
            WriteNamedValue(name, StringText(data, size), writer);
            break;
        case win::REG_DWORD:
            WriteNamedValue(name, DwordText(data, size), writer);
            break;
        case win::REG_MULTI_SZ:
            WriteMultiString(name, data, size, writer);
            break;
        // Binary and other types are reported with the fixed notice, not their data.
        default:
            WriteNamedValue(name, kNonDisplayableData, writer);
            break;
    }
}

void WriteNamedValue(std::u16string_view name, std::u16string_view text,
                     Xml_Maker_StraightThrough& writer) {
    // A key's unnamed default value is dropped here; WriteMultiString has no such check.
    if (name.empty()) {
        return;
    }
    writer.AddAttribute(vocab::Name, name);
    writer.AddAttribute(vocab::Data, text);
    writer.AddElement(vocab::Value);
}
