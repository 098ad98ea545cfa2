#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/AttributeMap.h"

// One element of a report document: a name, string attributes and ordered children, never text
// content. A nameless node is a document root; its children are the XML declaration and the
// document element.
//
// Trees may be arbitrarily deep (a hostile file can nest a million elements), so destruction and
// every walk over the tree are iterative.
class Node {
public:
    // The attribute name used when none is given.
    static constexpr std::u16string_view kDefaultAttribute = u"value";

    Node() = default;
    explicit Node(std::u16string nodeName) : name(std::move(nodeName)) {}
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::u16string& GetName() const { return name; }
    void SetName(std::u16string_view newName) { name.assign(newName); }
    bool IsOpen() const { return isOpen; }
    void SetOpen(bool open) { isOpen = open; }
    bool IsDeclaration() const { return isDeclaration; }
    void SetDeclaration(bool declaration) { isDeclaration = declaration; }
    Node* GetParent() const { return parent; }

    unsigned GetChildCount() const { return static_cast<unsigned>(children.size()); }
    Node* GetChild(unsigned index) const;
    // Takes ownership of `child`, appends it and opens this node. Null changes nothing.
    Node* AddChild(std::unique_ptr<Node> child);
    Node* AddChild(Node* child) { return AddChild(std::unique_ptr<Node>(child)); }
    void ClearChildren();

    // An empty name stands for "value". Always succeeds.
    bool SetAttribute(std::u16string attributeName, std::u16string value);
    // Replaces all attributes with `list` (name, value), as if each were set in turn.
    void SetAttributes(std::vector<AttributeMap::Entry>&& list);
    // The named attribute, else the "value" attribute, else the empty string.
    std::u16string GetAttributeOrValue(std::u16string_view attributeName) const;
    const AttributeMap& GetAttributes() const { return attributes; }
    void ClearAttributes() { attributes.Clear(); }

    Node* FindChildByName(std::u16string_view childName) const;
    // First child of this node's parent (this node included) whose attribute equals `value`.
    Node* FindSiblingByAttribute(std::u16string_view attributeName,
                                 std::u16string_view value) const;

    // Slash-separated path lookup; each step names this node, ".", a child, key=value among
    // the siblings ("?" meaning "english"), or, as the last step, an attribute of the node.
    Node* FindNode(std::u16string_view path);
    // Builds the element chain of a path ending in "/"; the last step always gets a new element.
    Node* CreatePath(std::u16string_view path);
    // The value a path names: the attribute named by its last step, else the "value" attribute.
    static std::u16string GetValueByPath(Node* start, std::u16string_view path);

private:
    // Pointer to the value when present; the lookups above are built on it.
    const std::u16string* FindAttribute(std::u16string_view attributeName) const;
    const std::u16string* FindAttributeOrValue(std::u16string_view attributeName) const;
    Node* FindLastStep(std::u16string_view step);

    std::u16string name;
    bool isOpen = false;
    bool isDeclaration = false;
    Node* parent = nullptr;
    AttributeMap attributes;
    std::vector<std::unique_ptr<Node>> children;
};
