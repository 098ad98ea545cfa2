#include "resources/DialogTemplate.h"

// Compiled form, all numbers little-endian:
//   u32 magic "QDT1"
//   u32 style, u32 exStyle, i16 x, y, cx, cy, u16 font size, text font name, text caption,
//   u16 control count, then per control:
//     u16 id, u16 class (a ControlClass), text class name (Custom only),
//     u32 style, u32 exStyle, i16 x, y, cx, cy, text
// where a text is a u16 count followed by that many UTF-16 code units.

namespace {

constexpr std::uint32_t kMagic = 0x31544451;  // "QDT1"

void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutCoordinate(std::string& out, int value) {
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
}

void PutText(std::string& out, const std::u16string& text) {
    PutU16(out, static_cast<std::uint16_t>(text.size()));
    for (char16_t c : text) {
        PutU16(out, static_cast<std::uint16_t>(c));
    }
}

// Reads the compiled form front to back; once a read runs past the end every later one fails.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> readBytes) : bytes(readBytes) {}

    bool U16(std::uint16_t& value) {
        if (bytes.size() - position < 2) {
            return false;
        }
        value = static_cast<std::uint16_t>(bytes[position] | (bytes[position + 1] << 8));
        position += 2;
        return true;
    }
    bool U32(std::uint32_t& value) {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!U16(low) || !U16(high)) {
            return false;
        }
        value = low | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    bool Coordinate(int& value) {
        std::uint16_t raw = 0;
        if (!U16(raw)) {
            return false;
        }
        value = static_cast<std::int16_t>(raw);
        return true;
    }
    bool Text(std::u16string& text) {
        std::uint16_t count = 0;
        if (!U16(count) || (bytes.size() - position) / 2 < count) {
            return false;
        }
        text.clear();
        text.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::uint16_t c = 0;
            U16(c);
            text.push_back(static_cast<char16_t>(c));
        }
        return true;
    }
    bool AtEnd() const { return position == bytes.size(); }

private:
    std::span<const unsigned char> bytes;
    std::size_t position = 0;
};

bool IsKnownClass(std::uint16_t value) {
    return value == 0 || (value >= 0x80 && value <= 0x85);
}

}  // namespace

std::u16string ControlClassName(ControlClass controlClass) {
    switch (controlClass) {
        case ControlClass::Button:
            return u"Button";
        case ControlClass::Edit:
            return u"Edit";
        case ControlClass::Static:
            return u"Static";
        case ControlClass::ListBox:
            return u"ListBox";
        case ControlClass::ScrollBar:
            return u"ScrollBar";
        case ControlClass::ComboBox:
            return u"ComboBox";
        case ControlClass::Custom:
            break;
    }
    return {};
}

std::string EncodeDialogTemplate(const DialogTemplate& dialog) {
    std::string out;
    PutU32(out, kMagic);
    PutU32(out, dialog.style);
    PutU32(out, dialog.exStyle);
    for (int value : {dialog.x, dialog.y, dialog.cx, dialog.cy}) {
        PutCoordinate(out, value);
    }
    PutU16(out, dialog.fontSize);
    PutText(out, dialog.fontName);
    PutText(out, dialog.caption);
    PutU16(out, static_cast<std::uint16_t>(dialog.controls.size()));
    for (const DialogControl& control : dialog.controls) {
        PutU16(out, control.id);
        PutU16(out, static_cast<std::uint16_t>(control.controlClass));
        if (control.controlClass == ControlClass::Custom) {
            PutText(out, control.className);
        }
        PutU32(out, control.style);
        PutU32(out, control.exStyle);
        for (int value : {control.x, control.y, control.cx, control.cy}) {
            PutCoordinate(out, value);
        }
        PutText(out, control.text);
    }
    return out;
}

std::optional<DialogTemplate> DecodeDialogTemplate(std::span<const unsigned char> bytes,
                                                   std::uint16_t id) {
    Reader in(bytes);
    DialogTemplate dialog;
    dialog.id = id;
    std::uint32_t magic = 0;
    std::uint16_t count = 0;
    if (!in.U32(magic) || magic != kMagic || !in.U32(dialog.style) || !in.U32(dialog.exStyle) ||
        !in.Coordinate(dialog.x) || !in.Coordinate(dialog.y) || !in.Coordinate(dialog.cx) ||
        !in.Coordinate(dialog.cy) || !in.U16(dialog.fontSize) || !in.Text(dialog.fontName) ||
        !in.Text(dialog.caption) || !in.U16(count)) {
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        DialogControl control;
        std::uint16_t controlClass = 0;
        if (!in.U16(control.id) || !in.U16(controlClass) || !IsKnownClass(controlClass)) {
            return std::nullopt;
        }
        control.controlClass = static_cast<ControlClass>(controlClass);
        if (control.controlClass == ControlClass::Custom) {
            if (!in.Text(control.className) || control.className.empty()) {
                return std::nullopt;
            }
        } else {
            control.className = ControlClassName(control.controlClass);
        }
        if (!in.U32(control.style) || !in.U32(control.exStyle) || !in.Coordinate(control.x) ||
            !in.Coordinate(control.y) || !in.Coordinate(control.cx) || !in.Coordinate(control.cy) ||
            !in.Text(control.text)) {
            return std::nullopt;
        }
        dialog.controls.push_back(std::move(control));
    }
    if (!in.AtEnd()) {
        return std::nullopt;
    }
    return dialog;
}

std::optional<DialogTemplate> LoadDialogTemplate(const ResourceModule& module, std::uint16_t id,
                                                 std::uint16_t language) {
    ResourceKey name = ResourceKey::Number(id);
    const ResourceEntry* entry = module.Find(resource_type::Dialog, name, language);
    if (!entry) {
        entry = module.FindDefault(resource_type::Dialog, name);
    }
    if (!entry) {
        return std::nullopt;
    }
    return DecodeDialogTemplate(entry->Bytes(), id);
}
