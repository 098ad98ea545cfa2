/*
 * Keeps an in-memory registry with two root trees, local machine and classes root. It is filled
 * with keys, values, denied keys and value sources, and it hands out RegistryKey objects that
 * answer with win status codes. Each key is a KeyNode that owns its children, finds them through a
 * case-folded index and holds a ValueTable. An OpenedKey points at a node and checks the access
 * mask it was opened with on each query. Value sources run at every open into a copy of the key's
 * values, and 32-bit view requests under local machine are rewritten to the Wow6432Node path
 * before lookup.
 */
#include "platform/registry/MemoryRegistry.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// Registry names compare as the system compares them: by upper case. Names in the registry are
// practically always ASCII; Latin-1 letters are folded too.
char16_t FoldCase(char16_t c) {
    // ASCII a to z map to A to Z by subtracting 0x20.
    if (c >= u'a' && c <= u'z') {
        return static_cast<char16_t>(c - (u'a' - u'A'));
    }
    // Latin-1 lower-case letters sit 0x20 above their capitals. 0xF7 is skipped because 0xF7 -
    // 0x20 is 0xD7, which is not its capital. 0xFF lies outside the range and is kept as it is.
    if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) {
        return static_cast<char16_t>(c - 0x20);
    }
    return c;
}

std::u16string Folded(std::u16string_view name) {
    // Copies the name with every unit folded, to serve as the key in the child and value indexes.
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
}

// Compares unit by unit without allocating, for the linear value search. Sizes are compared first,
// since folding never changes the length.
bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

// The non-empty components of a backslash-separated path.
std::vector<std::u16string_view> SplitPath(std::u16string_view path) {
    std::vector<std::u16string_view> parts;
    std::size_t start = 0;
    // The `<=` lets the component after the last backslash be taken; start then passes the end and
    // stops the loop. For a path with a leading backslash and a doubled one between A and B, the
    // parts are only A and B.
    while (start <= path.size()) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

constexpr std::u16string_view kSoftware = u"SOFTWARE";
constexpr std::u16string_view kWow6432Node = u"Wow6432Node";

// Where a path of HKEY_LOCAL_MACHINE lies in the 32-bit view; none when the view does not move it
// (outside SOFTWARE, or already inside Wow6432Node).
std::optional<std::u16string> RedirectTo32BitView(std::u16string_view path) {
    std::vector<std::u16string_view> parts = SplitPath(path);
    // Only paths under SOFTWARE move; an empty path or any other first component stays where it
    // is.
    if (parts.empty() || !SameName(parts[0], kSoftware)) {
        return std::nullopt;
    }
    if (parts.size() > 1 && SameName(parts[1], kWow6432Node)) {
        return std::nullopt;
    }
    // For example, SOFTWARE\Vendor\App becomes SOFTWARE\Wow6432Node\Vendor\App. The caller's
    // spelling of the first component is kept, and empty components of the input are dropped.
    std::u16string redirected(parts[0]);
    redirected += u'\\';
    redirected += kWow6432Node;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        redirected += u'\\';
        redirected += parts[i];
    }
    return redirected;
}

void AppendUnitsLE(std::vector<std::uint8_t>& data, std::u16string_view text) {
    for (char16_t unit : text) {
        // Each UTF-16 unit is written low byte first (little-endian).
        data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
}

void AppendNul(std::vector<std::uint8_t>& data) {
    data.push_back(0);
    data.push_back(0);
}

// The type defaults to REG_NONE. The data is kept as raw bytes, and nothing checks it against the
// type.
struct StoredValue {
    std::u16string name;
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
};

// A key's values in the order they were set, found by name without regard to case. A key holds a
// handful of values, which are compared one by one; only a key with many is given an index, so
// that opening one of a thousand package keys does not build a hash table for its six values.
struct ValueTable {
    // The pointer is valid only until the next SetValue, which may grow `values`.
    const StoredValue* FindValue(std::u16string_view valueName) const {
        std::optional<std::size_t> found = IndexOf(valueName);
        return found ? &values[*found] : nullptr;
    }

    void SetValue(std::u16string_view valueName, std::uint32_t type,
                  std::vector<std::uint8_t> data) {
        // Setting a name that exists in any case replaces its type and data. The first spelling
        // and the position are kept.
        if (std::optional<std::size_t> found = IndexOf(valueName)) {
            values[*found].type = type;
            values[*found].data = std::move(data);
            return;
        }
        // When the 16th value arrives, every name held so far is indexed at once. With 15 values,
        // 15 + 1 >= 16, so the 15 are indexed and the new value follows at position 15.
        if (valueIndex.empty() && values.size() + 1 >= kIndexedFrom) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                valueIndex.emplace(Folded(values[i].name), i);
            }
        }
        // Once the index exists, every later name is added to it, so IndexOf never has to scan.
        if (!valueIndex.empty() || values.size() + 1 >= kIndexedFrom) {
            valueIndex.emplace(Folded(valueName), values.size());
        }
        // The position written to the index equals values.size() before this push_back, so the two
        // stay in step.
        values.push_back({std::u16string(valueName), type, std::move(data)});
    }

    std::vector<StoredValue> values;

private:
    static constexpr std::size_t kIndexedFrom = 16;

    // Without an index, names are compared in order and the first match wins. With an index, the
    // folded name is looked up.
    std::optional<std::size_t> IndexOf(std::u16string_view valueName) const {
        if (valueIndex.empty()) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (SameName(values[i].name, valueName)) {
                    return i;
                }
            }
            return std::nullopt;
        }
        auto found = valueIndex.find(Folded(valueName));
        return found == valueIndex.end() ? std::nullopt : std::optional<std::size_t>(found->second);
    }

    std::unordered_map<std::u16string, std::size_t> valueIndex;  // folded name -> position
};

}  // namespace

// Each node owns its children. `parent` points back for FullPath and is null only at the two
// roots.
struct MemoryRegistry::KeyNode {
    KeyNode() = default;
    KeyNode(std::u16string keyName, KeyNode* parentKey)
        : name(std::move(keyName)), parent(parentKey) {}
    KeyNode(const KeyNode&) = delete;
    KeyNode& operator=(const KeyNode&) = delete;

    // A snapshot can nest keys arbitrarily deep: take the subtree apart without recursing.
    ~KeyNode() {
        // Children are moved into a work list, and each node's own children are moved out before
        // it is destroyed. Every destructor that runs therefore finds an empty vector, and the
        // stack depth stays fixed however deep the tree is.
        std::vector<std::unique_ptr<KeyNode>> pending = std::move(children);
        while (!pending.empty()) {
            std::unique_ptr<KeyNode> node = std::move(pending.back());
            pending.pop_back();
            for (std::unique_ptr<KeyNode>& child : node->children) {
                pending.push_back(std::move(child));
            }
            node->children.clear();
        }
    }

    // The lookup uses the folded name, so case does not matter.
    KeyNode* FindChild(std::u16string_view childName) const {
        auto found = childIndex.find(Folded(childName));
        return found == childIndex.end() ? nullptr : children[found->second].get();
    }

    KeyNode* FindOrAddChild(std::u16string_view childName) {
        std::u16string folded = Folded(childName);
        auto found = childIndex.find(folded);
        if (found != childIndex.end()) {
            return children[found->second].get();
        }
        // The index records the position the child takes at push_back. The child keeps the
        // caller's spelling as its name.
        childIndex.emplace(std::move(folded), children.size());
        children.push_back(std::make_unique<KeyNode>(std::u16string(childName), this));
        return children.back().get();
    }

    // The key at `path` below this one; null when missing and not to be created.
    KeyNode* Walk(std::u16string_view path, bool create) {
        KeyNode* node = this;
        for (std::u16string_view part : SplitPath(path)) {
            // With create set, missing keys along the way are made and the result is never null.
            // Without it, the walk stops with null at the first missing component. An empty path,
            // or one of only backslashes, gives this node.
            node = create ? node->FindOrAddChild(part) : node->FindChild(part);
            if (!node) {
                return nullptr;
            }
        }
        return node;
    }

    // The path from the root, as the keys were named when added.
    std::u16string FullPath() const {
        std::vector<const KeyNode*> chain;
        // The root has no parent and no name, so the loop stops before it. A root itself gives an
        // empty path.
        for (const KeyNode* node = this; node && node->parent; node = node->parent) {
            chain.push_back(node);
        }
        std::u16string path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!path.empty()) {
                path += u'\\';
            }
            path += (*it)->name;
        }
        return path;
    }

    std::u16string name;
    KeyNode* parent = nullptr;
    // Set by DenyAccess. Open refuses only the denied key itself, so keys below it can still be
    // opened by their full path.
    bool denied = false;
    std::vector<std::unique_ptr<KeyNode>> children;              // in the order they were added
    std::unordered_map<std::u16string, std::size_t> childIndex;  // folded name -> position
    ValueTable table;
    // Callbacks run on every Open to add values. What they set goes into the OpenedKey's copy,
    // never into `table`.
    std::vector<ValueSource> sources;
};

// An open key. It points into the registry, which must outlive it.
class MemoryRegistry::OpenedKey : public RegistryKey {
public:
    OpenedKey(MemoryRegistry& registry, RegistryRoot keyRoot, KeyNode& keyNode,
              std::uint32_t keyAccess)
        : owner(registry), root(keyRoot), node(keyNode), access(keyAccess) {}

    // `key` is reset first, so it is null on any failure. A missing node gives
    // ERROR_FILE_NOT_FOUND and a denied one ERROR_ACCESS_DENIED. The access mask is checked per
    // operation, not here.
    static win::LSTATUS Open(MemoryRegistry& registry, RegistryRoot root, KeyNode* node,
                             std::uint32_t access, std::unique_ptr<RegistryKey>& key) {
        key.reset();
        if (!node) {
            return win::ERROR_FILE_NOT_FOUND;
        }
        if (node->denied) {
            return win::ERROR_ACCESS_DENIED;
        }
        auto opened = std::make_unique<OpenedKey>(registry, root, *node, access);
        // With sources, the held values are copied and each source runs in the order it was added.
        // A name set again replaces the earlier type and data. Without sources no copy is made.
        if (!node->sources.empty()) {
            opened->made = node->table;
            ValueSetter set = [&made = *opened->made](std::u16string_view name, std::uint32_t type,
                                                      std::vector<std::uint8_t> data) {
                made.SetValue(name, type, std::move(data));
            };
            for (const ValueSource& source : node->sources) {
                source(set);
            }
        }
        key = std::move(opened);
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS QueryInfo(RegistryKeyInfo& info) override {
        // Every query checks the mask given at open.
        if (!(access & win::KEY_QUERY_VALUE)) {
            return win::ERROR_ACCESS_DENIED;
        }
        info = RegistryKeyInfo{};
        // Name lengths are counted in UTF-16 units without a terminating NUL; data lengths are
        // counted in bytes.
        info.subKeys = static_cast<std::uint32_t>(node.children.size());
        for (const std::unique_ptr<KeyNode>& child : node.children) {
            info.maxSubKeyLength =
                std::max(info.maxSubKeyLength, static_cast<std::uint32_t>(child->name.size()));
        }
        info.values = static_cast<std::uint32_t>(Values().values.size());
        for (const StoredValue& value : Values().values) {
            info.maxValueNameLength =
                std::max(info.maxValueNameLength, static_cast<std::uint32_t>(value.name.size()));
            info.maxValueDataLength =
                std::max(info.maxValueDataLength, static_cast<std::uint32_t>(value.data.size()));
        }
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS EnumKey(std::uint32_t index, std::u16string& name,
                         std::uint32_t capacity) override {
        name.clear();
        if (!(access & win::KEY_ENUMERATE_SUB_KEYS)) {
            return win::ERROR_ACCESS_DENIED;
        }
        // Enumeration follows the order in which children were added.
        if (index >= node.children.size()) {
            return win::ERROR_NO_MORE_ITEMS;
        }
        const std::u16string& childName = node.children[index]->name;
        // The capacity includes room for a terminating NUL, so a 5-unit name needs a capacity of
        // 6.
        if (childName.size() >= capacity) {
            return win::ERROR_MORE_DATA;
        }
        name = childName;
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS EnumValue(std::uint32_t index, std::u16string& name, std::uint32_t capacity,
                           std::uint32_t& type, std::vector<std::uint8_t>& data,
                           std::uint32_t dataCapacity) override {
        name.clear();
        data.clear();
        if (!(access & win::KEY_QUERY_VALUE)) {
            return win::ERROR_ACCESS_DENIED;
        }
        if (index >= Values().values.size()) {
            return win::ERROR_NO_MORE_ITEMS;
        }
        const StoredValue& value = Values().values[index];
        if (value.name.size() >= capacity) {
            return win::ERROR_MORE_DATA;
        }
        // Name and type are filled before the data check. On ERROR_MORE_DATA for the data, the
        // caller still gets both while `data` stays empty.
        name = value.name;
        type = value.type;
        // Data needs no NUL room, so a size equal to dataCapacity fits.
        if (value.data.size() > dataCapacity) {
            return win::ERROR_MORE_DATA;
        }
        data = value.data;
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS QueryValue(std::u16string_view name, std::uint32_t& type,
                            std::vector<std::uint8_t>& data, std::uint32_t dataCapacity) override {
        data.clear();
        if (!(access & win::KEY_QUERY_VALUE)) {
            return win::ERROR_ACCESS_DENIED;
        }
        const StoredValue* value = Values().FindValue(name);
        if (!value) {
            return win::ERROR_FILE_NOT_FOUND;
        }
        // `type` is set even when the data does not fit.
        type = value->type;
        if (value->data.size() > dataCapacity) {
            return win::ERROR_MORE_DATA;
        }
        data = value->data;
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS QueryValueSize(std::u16string_view name, std::uint32_t& size) override {
        if (!(access & win::KEY_QUERY_VALUE)) {
            return win::ERROR_ACCESS_DENIED;
        }
        const StoredValue* value = Values().FindValue(name);
        if (!value) {
            return win::ERROR_FILE_NOT_FOUND;
        }
        // The size is in bytes as stored, including any NULs that StringData or MultiStringData
        // appended.
        size = static_cast<std::uint32_t>(value->data.size());
        return win::ERROR_SUCCESS;
    }

    win::LSTATUS OpenSubKey(std::u16string_view path, std::uint32_t subKeyAccess,
                            std::unique_ptr<RegistryKey>& key) override {
        // The 32-bit view moves whole paths, so a subkey asked for in it is looked up by its
        // full path; everything else is found from here directly.
        if ((subKeyAccess & win::KEY_WOW64_32KEY) && root == RegistryRoot::LocalMachine) {
            // For example, App asked for in the 32-bit view from a key at SOFTWARE\Vendor becomes
            // OpenKey on SOFTWARE\Vendor\App. RedirectTo32BitView turns that into
            // SOFTWARE\Wow6432Node\Vendor\App.
            std::u16string fullPath = node.FullPath();
            if (!path.empty()) {
                fullPath += u'\\';
                fullPath += path;
            }
            return owner.OpenKey(root, fullPath, subKeyAccess, key);
        }
        // Other requests walk from this node without creating anything. An empty path opens this
        // same key again with the new access.
        return Open(owner, root, node.Walk(path, false), subKeyAccess, key);
    }

private:
    // Reads go to the copy the sources filled when Open made one.
    const ValueTable& Values() const { return made ? *made : node.table; }

    MemoryRegistry& owner;
    RegistryRoot root;
    KeyNode& node;
    std::uint32_t access;
    // The key's values when sources make them: its held ones and those the sources set.
    std::optional<ValueTable> made;
};

// Both roots are nodes with no name and no parent, so FullPath of a top-level key is just its
// name.
MemoryRegistry::MemoryRegistry()
    : localMachine(std::make_unique<KeyNode>()), classesRoot(std::make_unique<KeyNode>()) {}

MemoryRegistry::~MemoryRegistry() = default;

MemoryRegistry::KeyNode* MemoryRegistry::Find(RegistryRoot root, std::u16string_view path,
                                              bool create) {
    // Any value other than the two roots gives null.
    switch (root) {
        case RegistryRoot::LocalMachine:
            return localMachine->Walk(path, create);
        case RegistryRoot::ClassesRoot:
            return classesRoot->Walk(path, create);
    }
    return nullptr;
}

void MemoryRegistry::AddKey(RegistryRoot root, std::u16string_view path) {
    // Every missing key along the path is created.
    Find(root, path, true);
}

void MemoryRegistry::SetValue(RegistryRoot root, std::u16string_view path, std::u16string_view name,
                              std::uint32_t type, std::vector<std::uint8_t> data) {
    // Find with create returns null only for an unknown root, and then the call does nothing.
    if (KeyNode* key = Find(root, path, true)) {
        key->table.SetValue(name, type, std::move(data));
    }
}

void MemoryRegistry::AddValueSource(RegistryRoot root, std::u16string_view path,
                                    ValueSource source) {
    if (KeyNode* key = Find(root, path, true)) {
        // Sources accumulate and run in the order they were added.
        key->sources.push_back(std::move(source));
    }
}

void MemoryRegistry::DenyAccess(RegistryRoot root, std::u16string_view path) {
    if (KeyNode* key = Find(root, path, true)) {
        // The key is created if it is absent, so a denial can be set before the key's contents.
        key->denied = true;
    }
}

win::LSTATUS MemoryRegistry::OpenKey(RegistryRoot root, std::u16string_view path,
                                     std::uint32_t access, std::unique_ptr<RegistryKey>& key) {
    key.reset();
    // An unknown root gets ERROR_INVALID_HANDLE rather than the not-found result that Find's null
    // would give.
    if (root != RegistryRoot::LocalMachine && root != RegistryRoot::ClassesRoot) {
        return win::ERROR_INVALID_HANDLE;
    }
    std::optional<std::u16string> redirected;
    // Only local machine paths are redirected; classes root ignores KEY_WOW64_32KEY.
    if ((access & win::KEY_WOW64_32KEY) && root == RegistryRoot::LocalMachine) {
        redirected = RedirectTo32BitView(path);
    }
    // This lookup never creates keys.
    return OpenedKey::Open(*this, root, Find(root, redirected ? *redirected : path, false), access,
                           key);
}

std::vector<std::uint8_t> MemoryRegistry::StringData(std::u16string_view text) {
    std::vector<std::uint8_t> data;
    // For example, "ab" gives 61 00 62 00 00 00, six bytes.
    data.reserve((text.size() + 1) * 2);
    AppendUnitsLE(data, text);
    AppendNul(data);
    return data;
}

std::vector<std::uint8_t> MemoryRegistry::DwordData(std::uint32_t value) {
    // Little-endian: 0x12345678 gives 78 56 34 12.
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF),
            static_cast<std::uint8_t>((value >> 24) & 0xFF)};
}

std::vector<std::uint8_t> MemoryRegistry::MultiStringData(
    const std::vector<std::u16string>& strings) {
    std::vector<std::uint8_t> data;
    for (const std::u16string& text : strings) {
        AppendUnitsLE(data, text);
        AppendNul(data);
    }
    // The list ends with one more NUL after the last string's own. An empty list is just two zero
    // bytes, and a list holding only "a" gives 61 00 00 00 00 00.
    AppendNul(data);
    return data;
}
