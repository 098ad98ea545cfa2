#include "platform/snapshot/JsonText.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace snapshot {

namespace {

// How many values pass between two questions whether the reading is cancelled: a few
// microseconds' work.
constexpr unsigned kValuesBetweenCancelChecks = 4096;

// Builds the document from the parser's events, as the library's own builder would, but with
// the work of each event bounded: a field is appended to its object without the library's
// search of the object (this builder finds a repeated field itself, through a hash set), and
// nothing is done to the rest of a container when a value of it ends. Each open object or array
// keeps only what the place of its value needs; places are written out only for an error.
class DocumentBuilder {
public:
    DocumentBuilder(Json& root, const std::function<bool()>& cancelCheck)
        : document(root), cancelled(cancelCheck) {}

    bool null() { return AddValue(Json(nullptr)); }
    bool boolean(bool value) { return AddValue(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return AddValue(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return AddValue(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) {
        return AddValue(Json(value));
    }
    bool string(Json::string_t& value) { return AddValue(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return AddValue(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*size*/) { return Open(Json::value_t::object); }
    bool start_array(std::size_t /*size*/) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(Json::string_t& name) {
        Container& object = open.back();
        if (!object.keys.insert(name).second) {
            problem = PlaceText(&name) + ": given twice in the same object";
            return false;
        }
        auto& fields = object.value->get_ref<Json::object_t&>();
        fields.emplace_back(name, nullptr);
        object.field = &fields.back().second;
        object.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::detail::exception& failure) {
        // The library's messages start with its own tag, "[json.exception.parse_error.101] ".
        std::string message = failure.what();
        if (std::size_t tagEnd = message.find("] ");
            !message.empty() && message[0] == '[' && tagEnd != std::string::npos) {
            message.erase(0, tagEnd + 2);
        }
        problem = "not valid JSON: " + message;
        return false;
    }

    // Why the parse stopped.
    std::optional<std::string> problem;

private:
    struct Container {
        Json* value = nullptr;     // stays in place: only the innermost container grows
        Json* field = nullptr;     // of an object: the value of the field being read
        std::size_t elements = 0;  // of an array: how many have begun
        std::string key;           // of an object: the name of the field being read
        std::unordered_set<std::string> keys;
    };

    // Puts a value where the parser is: the whole document, the next element of an array, or
    // the value of the field just named.
    Json* Place(Json value) {
        if (open.empty()) {
            document = std::move(value);
            return &document;
        }
        Container& container = open.back();
        if (container.value->is_array()) {
            ++container.elements;
            auto& elements = container.value->get_ref<Json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *container.field = std::move(value);
        return container.field;
    }

    bool AddValue(Json value) {
        if (cancelled && ++values % kValuesBetweenCancelChecks == 0 && cancelled()) {
            problem = "reading was cancelled";
            return false;
        }
        Place(std::move(value));
        return true;
    }

    bool Open(Json::value_t kind) {
        if (!AddValue(Json(kind))) {
            return false;
        }
        if (open.size() >= kMaxJsonDepth) {
            problem = PlaceText(nullptr) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                      " levels";
            return false;
        }
        Json* value = open.empty() ? &document
                      : open.back().value->is_array()
                          ? &open.back().value->get_ref<Json::array_t&>().back()
                          : open.back().field;
        open.emplace_back().value = value;
        return true;
    }

    bool Close() {
        open.pop_back();
        return true;
    }

    // The place of the value being read in the innermost container ("top level" outside all),
    // or with `member` that of the innermost object's field of that name.
    std::string PlaceText(const std::string* member) const {
        std::string text;
        std::size_t levels = open.size() - (member && !open.empty() ? 1 : 0);
        for (std::size_t level = 0; level < levels; ++level) {
            const Container& container = open[level];
            if (container.value->is_array()) {
                text += '[' + std::to_string(container.elements - 1) + ']';
                continue;
            }
            text += text.empty() ? "" : ".";
            text += container.key;
        }
        if (member) {
            text += text.empty() ? "" : ".";
            text += *member;
        }
        return text.empty() ? "top level" : text;
    }

    Json& document;
    const std::function<bool()>& cancelled;
    std::uint64_t values = 0;
    std::vector<Container> open;
};

}  // namespace

bool ParseJsonText(std::string_view text, Json& document, std::string& error,
                   const std::function<bool()>& cancelled) {
    Json parsed;
    DocumentBuilder builder(parsed, cancelled);
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                         true, true)) {
        error = builder.problem ? *builder.problem : "not valid JSON";
        return false;
    }
    document = std::move(parsed);
    return true;
}

}  // namespace snapshot
