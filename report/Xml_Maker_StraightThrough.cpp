#include "report/Xml_Maker_StraightThrough.h"

#include <new>

namespace {

std::u16string FromNullTerminated(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

Xml_Maker_StraightThrough::Xml_Maker_StraightThrough(const std::u16string& path) : basePath(path) {
    if (Node* document = CreateDocument()) {
        std::u16string chain = basePath + u"/";
        document->CreatePath(chain);
        if (Node* base = document->FindNode(chain)) {
            stack.push_back(base);
        }
    }
}

void Xml_Maker_StraightThrough::AddAttribute(const std::u16string& name,
                                             const std::u16string& value) {
    pending.emplace_back(name, value);
}

void Xml_Maker_StraightThrough::AddAttribute(const char16_t* name, const char16_t* value) {
    pending.emplace_back(FromNullTerminated(name), FromNullTerminated(value));
}

bool Xml_Maker_StraightThrough::AddElement(const char16_t* name) {
    return AddElement(FromNullTerminated(name));
}

bool Xml_Maker_StraightThrough::AddElement(const std::u16string& name) {
    if (name.empty()) {
        return true;
    }
    if (!CurrentElement()) {
        return false;
    }
    // Allocate first, so that a failure leaves the writer exactly as it was.
    auto element = std::unique_ptr<Node>(new (std::nothrow) Node());
    if (!element) {
        return false;
    }
    if (steppedDown) {
        CurrentElement()->SetOpen(true);
    } else if (stack.size() > 1) {
        stack.pop_back();  // the previous sibling is finished
    }
    steppedDown = false;
    steppedUp = false;
    element->SetName(name);
    element->SetAttributes(std::move(pending));
    pending.clear();
    stack.push_back(CurrentElement()->AddChild(std::move(element)));
    return true;
}

bool Xml_Maker_StraightThrough::StepDown() {
    if (steppedDown || steppedUp) {
        return false;
    }
    steppedDown = true;
    steppedUp = false;
    pending.clear();
    return true;
}

bool Xml_Maker_StraightThrough::StepUp() {
    if (!steppedDown && stack.size() > 1) {
        stack.pop_back();
    }
    steppedDown = false;
    steppedUp = true;
    pending.clear();
    return true;
}
