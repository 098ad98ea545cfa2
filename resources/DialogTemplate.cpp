/*
 * Converts a DialogTemplate into the compiled bytes stored under the DIALOG resource type, reads
 * such bytes back, and loads a template from a resource module. Encoding writes the fields in one
 * fixed order through the compiled_form helpers. Decoding reads them in that same order through
 * one Reader, so the two must change together. Any short read, unknown class, empty custom class
 * name or leftover byte makes the whole decode fail.
 */
#include "resources/DialogTemplate.h"

#include "resources/CompiledForm.h"

// Compiled form, all numbers little-endian:
//   u32 magic "QDT1"
//   u32 style, u32 exStyle, i16 x, y, cx, cy, u16 font size, text font name, text caption,
//   u16 control count, then per control:
//     u16 id, u16 class (a ControlClass), text class name (Custom only),
//     u32 style, u32 exStyle, i16 x, y, cx, cy, text
// where a text is a u16 count followed by that many UTF-16 code units.

namespace {

using compiled_form::PutCoordinate;
using compiled_form::PutText;
using compiled_form::PutU16;
using compiled_form::PutU32;
using compiled_form::Reader;

constexpr std::uint32_t kMagic = 0x31544451;  // "QDT1"

// These are the only class numbers decoding accepts: 0 for Custom and 0x80 to 0x85 for the kinds
// ControlClass lists, so no other number is ever cast to the enum.
bool IsKnownClass(std::uint16_t value) {
    return value == 0 || (value >= 0x80 && value <= 0x85);
}

}  // namespace

// Custom has no fixed name, so it falls through to the empty result, as does any value the switch
// does not list.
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
        // Only a Custom control stores its class name; for the other kinds the class number is
        // enough, and the decoder fills the name back in.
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
    // The reads are chained with || so the first failing one stops the rest, and the magic is
    // checked as soon as it is read, so bytes of another form are refused before any field is
    // taken from them.
    if (!in.U32(magic) || magic != kMagic || !in.U32(dialog.style) || !in.U32(dialog.exStyle) ||
        !in.Coordinate(dialog.x) || !in.Coordinate(dialog.y) || !in.Coordinate(dialog.cx) ||
        !in.Coordinate(dialog.cy) || !in.U16(dialog.fontSize) || !in.Text(dialog.fontName) ||
        !in.Text(dialog.caption) || !in.U16(count)) {
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        DialogControl control;
        std::uint16_t controlClass = 0;
        // The class is checked before the cast below, so an unknown number ends the decode.
        if (!in.U16(control.id) || !in.U16(controlClass) || !IsKnownClass(controlClass)) {
            return std::nullopt;
        }
        control.controlClass = static_cast<ControlClass>(controlClass);
        if (control.controlClass == ControlClass::Custom) {
            // A Custom control with an empty name would have no class to create, so it is refused
            // as malformed.
            if (!in.Text(control.className) || control.className.empty()) {
                return std::nullopt;
            }
        } else {
            // This restores the name that encoding left out; for example, class 0x81 gives "Edit".
            control.className = ControlClassName(control.controlClass);
        }
        if (!in.U32(control.style) || !in.U32(control.exStyle) || !in.Coordinate(control.x) ||
            !in.Coordinate(control.y) || !in.Coordinate(control.cx) || !in.Coordinate(control.cy) ||
            !in.Text(control.text)) {
            return std::nullopt;
        }
        dialog.controls.push_back(std::move(control));
    }
    // Every byte must be used up: data left after the last control means the count and the bytes
    // disagree, and the template is refused.
    if (!in.AtEnd()) {
        return std::nullopt;
    }
    return dialog;
}

std::optional<DialogTemplate> LoadDialogTemplate(const ResourceModule& module, std::uint16_t id,
                                                 std::uint16_t language) {
    ResourceKey name = ResourceKey::Number(id);
    const ResourceEntry* entry = module.Find(resource_type::Dialog, name, language);
    // The exact language is tried first, and the module's default choice answers only when that
    // language has no such template.
    if (!entry) {
        entry = module.FindDefault(resource_type::Dialog, name);
    }
    if (!entry) {
        return std::nullopt;
    }
    // The id is passed in because the compiled form does not hold it; a template that fails to
    // decode gives nothing rather than falling back to another language.
    return DecodeDialogTemplate(entry->Bytes(), id);
}
