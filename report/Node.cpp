/*
 * Implements the report element tree: ownership of children, attribute lookups that fall back to
 * the "value" attribute, and slash-separated path lookup and creation. FindNode walks a path step
 * by step and hands the final step to FindLastStep, which may resolve to an attribute of the node
 * itself. GetValueByPath reads a value on top of both, and CreatePath builds chains that FindNode
 * can walk later.
 */
#include "report/Node.h"

#include <algorithm>
#include <new>

namespace {

// A sibling match on "?" compares against "english", in FindLastStep and FindNode alike.
constexpr std::u16string_view kAnyLanguage = u"?";
constexpr std::u16string_view kEnglish = u"english";

std::u16string_view SiblingValue(std::u16string_view value) {
    return value == kAnyLanguage ? kEnglish : value;
}

}  // namespace

Node::~Node() {
    ClearChildren();
}

void Node::ClearChildren() {
    // Detach every descendant into a work list first, so that no destructor recurses.
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared explicitly.
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children) {
            pending.push_back(std::move(child));
        }
        // Each detached node loses its children before it is destroyed at the end of the
        // iteration, so its own destructor finds nothing to clear.
        node->children.clear();
    }
}

Node* Node::GetChild(unsigned index) const {
    return index < children.size() ? children[index].get() : nullptr;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) {
        return nullptr;
    }
    child->parent = this;
    children.push_back(std::move(child));
    // Adding a child opens the parent, which makes the writer give it an end tag.
    isOpen = true;
    return children.back().get();
}

bool Node::SetAttribute(std::u16string attributeName, std::u16string value) {
    if (attributeName.empty()) {
        attributeName.assign(kDefaultAttribute);
    }
    attributes.Set(std::move(attributeName), std::move(value));
    return true;
}

void Node::SetAttributes(std::vector<AttributeMap::Entry>&& list) {
    for (auto& entry : list) {
        if (entry.first.empty()) {
            entry.first.assign(kDefaultAttribute);
        }
    }
    attributes.Assign(std::move(list));
}

const std::u16string* Node::FindAttribute(std::u16string_view attributeName) const {
    return attributes.Find(attributeName);
}

const std::u16string* Node::FindAttributeOrValue(std::u16string_view attributeName) const {
    // An empty name goes straight to "value"; a present attribute is returned even when its value
    // is empty, and only a missing one falls back.
    if (!attributeName.empty()) {
        if (const std::u16string* value = attributes.Find(attributeName)) {
            return value;
        }
    }
    return attributes.Find(kDefaultAttribute);
}

std::u16string Node::GetAttributeOrValue(std::u16string_view attributeName) const {
    const std::u16string* value = FindAttributeOrValue(attributeName);
    return value ? *value : std::u16string();
}

Node* Node::FindChildByName(std::u16string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

Node* Node::FindSiblingByAttribute(std::u16string_view attributeName,
                                   std::u16string_view value) const {
    if (!parent) {
        return nullptr;
    }
    for (const auto& sibling : parent->children) {
        const std::u16string* found = sibling->FindAttribute(attributeName);
        // A missing attribute reads as empty, so an empty `value` matches the first sibling that
        // lacks the attribute.
        if (std::u16string_view(found ? *found : std::u16string()) == value) {
            return sibling.get();
        }
    }
    return nullptr;
}

Node* Node::FindLastStep(std::u16string_view step) {
    if (step.empty() || step == u".") {
        return this;
    }
    // For "lang=?" key and value split at the same '=': the key is "lang", and "?" becomes
    // "english"; the match is sought among this node's siblings, not its children.
    std::size_t lastEquals = step.rfind(u'=');
    if (lastEquals != std::u16string_view::npos) {
        // The key ends at the last '=', the value starts after the first one.
        std::u16string_view key = step.substr(0, lastEquals);
        std::u16string_view value = step.substr(step.find(u'=') + 1);
        return FindSiblingByAttribute(key, SiblingValue(value));
    }
    // A non-empty attribute of that name, or failing it a non-empty "value" attribute, resolves
    // the step to this node, ahead of any child of that name.
    const std::u16string* value = FindAttributeOrValue(step);
    if (value && !value->empty()) {
        return this;
    }
    return FindChildByName(step);
}

Node* Node::FindNode(std::u16string_view path) {
    Node* current = this;
    for (;;) {
        std::size_t slash = path.find(u'/');
        // A trailing slash leaves an empty last step, which resolves to the current node:
        // "report/item/" yields the item.
        if (slash == std::u16string_view::npos) {
            return current->FindLastStep(path);
        }
        std::u16string_view head = path.substr(0, slash);
        Node* next = nullptr;
        std::size_t equals = head.find(u'=');
        if (equals != std::u16string_view::npos) {
            next = current->FindSiblingByAttribute(head.substr(0, equals),
                                                   SiblingValue(head.substr(equals + 1)));
        } else if (head == current->name || head == u".") {
            next = current;
        } else {
            next = current->FindChildByName(head);
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path.remove_prefix(slash + 1);
    }
}

Node* Node::CreatePath(std::u16string_view path) {
    Node* current = this;
    Node* last = nullptr;
    // Only steps followed by a slash are built. For "a/b/" the count is 2: "a" is reused or
    // created, then a new "b" is appended under it and returned.
    auto slashesLeft = static_cast<std::size_t>(std::count(path.begin(), path.end(), u'/'));
    while (slashesLeft > 0) {
        std::size_t slash = path.find(u'/');
        // An empty step, from a leading or doubled slash, stops the build and returns the deepest
        // element reached, null if none.
        if (slash == 0) {
            break;
        }
        std::u16string_view head = path.substr(0, slash);
        // Intermediate steps reuse an existing element; the last step always gets a new one.
        Node* child = slashesLeft >= 2 ? current->FindChildByName(head) : nullptr;
        if (!child) {
            auto created = std::unique_ptr<Node>(new (std::nothrow) Node());
            if (!created) {
                return last;
            }
            created->name.assign(head);
            created->isOpen = true;
            child = current->AddChild(std::move(created));
        }
        last = child;
        current = child;
        path.remove_prefix(slash + 1);
        --slashesLeft;
    }
    return last;
}

std::u16string Node::GetValueByPath(Node* start, std::u16string_view path) {
    if (!start) {
        return std::u16string();
    }
    // For "item/version": a non-empty "version" on the item returns it; else a child "version" is
    // read for its own "version" or "value"; failing both, the item is asked again through the
    // shortened path.
    std::size_t lastSlash = path.rfind(u'/');
    std::u16string_view lastStep =
        lastSlash == std::u16string_view::npos ? path : path.substr(lastSlash + 1);
    if (Node* found = start->FindNode(path)) {
        return found->GetAttributeOrValue(lastStep);
    }
    if (lastSlash != std::u16string_view::npos) {
        if (Node* holder = start->FindNode(path.substr(0, lastSlash))) {
            return holder->GetAttributeOrValue(lastStep);
        }
    }
    return std::u16string();
}
