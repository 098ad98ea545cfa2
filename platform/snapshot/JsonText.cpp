#include "platform/snapshot/JsonText.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace snapshot {

namespace {

// Follows the parser through the text to know the path of each field it reads, and keeps the
// first field that an object holds twice.
class DuplicateFinder {
public:
    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start: {
                Container container;
                container.path = NextValuePath();
                container.isObject = event == Json::parse_event_t::object_start;
                containers.push_back(std::move(container));
                break;
            }
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                if (!containers.empty()) {
                    containers.pop_back();
                }
                break;
            case Json::parse_event_t::key:
                if (!containers.empty() && parsed.is_string()) {
                    Container& object = containers.back();
                    object.pendingKey = parsed.get<std::string>();
                    if (!object.keys.insert(object.pendingKey).second && !duplicate) {
                        duplicate = MemberPath(object.path, object.pendingKey);
                    }
                }
                break;
            case Json::parse_event_t::value:
                NextValuePath();
                break;
        }
        return true;
    }

    std::optional<std::string> duplicate;

private:
    struct Container {
        std::string path;
        bool isObject = false;
        std::size_t nextIndex = 0;
        std::string pendingKey;
        std::set<std::string> keys;
    };

    // The path of the value the parser has just begun.
    std::string NextValuePath() {
        if (containers.empty()) {
            return "";
        }
        Container& parent = containers.back();
        if (parent.isObject) {
            return MemberPath(parent.path, parent.pendingKey);
        }
        return ElementPath(parent.path, parent.nextIndex++);
    }

    std::vector<Container> containers;
};

}  // namespace

bool ParseJsonText(std::string_view text, Json& document, std::string& error) {
    DuplicateFinder finder;
    try {
        document = Json::parse(text.begin(), text.end(), std::ref(finder), true, true);
    } catch (const Json::exception& failure) {
        // The library's messages start with its own tag, "[json.exception.parse_error.101] ".
        std::string message = failure.what();
        if (std::size_t tagEnd = message.find("] ");
            !message.empty() && message[0] == '[' && tagEnd != std::string::npos) {
            message.erase(0, tagEnd + 2);
        }
        error = "not valid JSON: " + message;
        return false;
    }
    if (finder.duplicate) {
        return Fail(error, *finder.duplicate, "given twice in the same object");
    }
    return true;
}

}  // namespace snapshot
