/*
 * Converts a MenuTemplate into the bytes stored under the MENU resource type, reads them back, and
 * loads a menu from a resource module, using the same compiled_form helpers in the same order on
 * both sides so that decoding mirrors encoding field for field.
 */
#include "resources/MenuTemplate.h"

#include "resources/CompiledForm.h"

// Compiled form: u32 magic "QMT1", text popup, u16 item count, then per item u16 command id
// (0: a separator) and text.

namespace {

constexpr std::uint32_t kMagic = 0x31544D51;  // "QMT1"

}  // namespace

std::string EncodeMenuTemplate(const MenuTemplate& menu) {
    std::string out;
    compiled_form::PutU32(out, kMagic);
    compiled_form::PutText(out, menu.popup);
    compiled_form::PutU16(out, static_cast<std::uint16_t>(menu.items.size()));
    for (const MenuTemplateItem& item : menu.items) {
        compiled_form::PutU16(out, item.commandId);
        compiled_form::PutText(out, item.text);
    }
    return out;
}

std::optional<MenuTemplate> DecodeMenuTemplate(std::span<const unsigned char> bytes) {
    compiled_form::Reader in(bytes);
    MenuTemplate menu;
    std::uint32_t magic = 0;
    std::uint16_t count = 0;
    // A wrong magic or a short popup text or count fails before any item is read.
    if (!in.U32(magic) || magic != kMagic || !in.Text(menu.popup) || !in.U16(count)) {
        return std::nullopt;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        MenuTemplateItem item;
        // A separator is stored as an ordinary item with command 0; IsSeparator tells it apart
        // after decoding.
        if (!in.U16(item.commandId) || !in.Text(item.text)) {
            return std::nullopt;
        }
        menu.items.push_back(std::move(item));
    }
    // Trailing bytes after the last item make the menu unreadable.
    if (!in.AtEnd()) {
        return std::nullopt;
    }
    return menu;
}

std::optional<MenuTemplate> LoadMenuTemplate(const ResourceModule& module, std::uint16_t id,
                                             std::uint16_t language) {
    const ResourceKey name = ResourceKey::Number(id);
    const ResourceEntry* entry = module.Find(resource_type::Menu, name, language);
    // This is reached only when the requested language has no such menu, so the module's default
    // choice answers instead.
    if (!entry) {
        entry = module.FindDefault(resource_type::Menu, name);
    }
    if (!entry) {
        return std::nullopt;
    }
    return DecodeMenuTemplate(entry->Bytes());
}
