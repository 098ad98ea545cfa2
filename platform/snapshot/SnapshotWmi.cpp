/*
 * Builds the in-memory COM runtime from the "wmi" section: the results of the connection steps go
 * into ComFailures, and classes go into a map keyed by folded name. That map is owned by
 * SnapshotClassSource, whose LoadClass hands out a copy of a class on each lookup. Each class
 * carries its instances, an optional failing query and an optional stop point. Each instance
 * carries its properties, names whose Get fails and an optional failure partway through
 * enumeration. Positions such as "at" and "after" are checked against lists already read, so
 * properties come before nextFails and instances before stops.
 */
#include "platform/snapshot/SnapshotWmi.h"

#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/TextCompare.h"
#include "platform/snapshot/SnapshotCodes.h"
#include "platform/snapshot/SnapshotValues.h"
#include "platform/wmi/MemoryWbem.h"

namespace snapshot {

namespace {

// Class names are found without regard to case, as the service finds them.
using ClassesByName = std::unordered_map<std::u16string, WmiClass>;

class SnapshotClassSource : public WmiClassSource {
public:
    explicit SnapshotClassSource(ClassesByName classList) : classes(std::move(classList)) {}

    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        // The lookup name is folded the same way as the keys in ReadClasses, so "win32_bios" finds
        // "Win32_BIOS".
        auto found = classes.find(FoldAsciiCase(className));
        if (found == classes.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    ClassesByName classes;  // by the name with its ASCII letters folded
};

bool ReadCount(const Json& object, const JsonPath& path, std::string_view name, std::size_t& count,
               std::string& error) {
    // The count is required and capped at the 32-bit unsigned maximum, so the cast to size_t below
    // cannot truncate.
    const Json* field = RequireField(object, path, name, error);
    std::uint64_t number = 0;
    if (!field || !ReadUnsigned(*field, path.Member(name),
                                std::numeric_limits<std::uint32_t>::max(), number, error)) {
        return false;
    }
    count = static_cast<std::size_t>(number);
    return true;
}

bool ReadCode(const Json& object, const JsonPath& path, std::string_view name, win::HRESULT& code,
              std::string& error) {
    // An absent field is not an error and leaves code as the caller's default.
    const Json* field = FindField(object, name);
    return !field || ReadHresult(*field, path.Member(name), code, error);
}

// An enumeration step that answers S_OK hands over nothing, which no caller can take.
bool CheckNotOk(win::HRESULT code, const JsonPath& path, std::string& error) {
    // Any code other than S_OK passes, including success codes such as S_FALSE and any failure.
    return code != win::S_OK ||
           Fail(error, path, "S_OK here would hand over nothing; give the code it stops with");
}

// A step that reports success without its result would leave the caller holding nothing.
bool CheckFailureOrOk(win::HRESULT code, const JsonPath& path, std::string& error) {
    // Rejects only success codes other than S_OK, such as S_FALSE.
    return code == win::S_OK || win::Failed(code) ||
           Fail(error, path, "expected S_OK or a failure code (0x8...)");
}

bool ReadConnection(const Json& value, const JsonPath& path, ComFailures& failures,
                    std::string& error) {
    if (!CheckObject(value, path, {"initialize", "security", "locator", "connect"}, error)) {
        return false;
    }
    // "initialize" is assigned only when given. Otherwise failures.initialize keeps its default.
    if (const Json* initialize = FindField(value, "initialize")) {
        win::HRESULT code = win::S_OK;
        if (!ReadHresult(*initialize, path.Member("initialize"), code, error)) {
            return false;
        }
        failures.initialize = code;
    }
    // The checks run in order and stop at the first error. "security" takes any code, while
    // "locator" and "connect" must be S_OK or a failure.
    return ReadCode(value, path, "security", failures.security, error) &&
           ReadCode(value, path, "locator", failures.locator, error) &&
           CheckFailureOrOk(failures.locator, path.Member("locator"), error) &&
           ReadCode(value, path, "connect", failures.connect, error) &&
           CheckFailureOrOk(failures.connect, path.Member("connect"), error);
}

bool ReadNextFailure(const Json& value, const JsonPath& path, WmiInstance& instance,
                     std::string& error) {
    if (!CheckObject(value, path, {"at", "code"}, error)) {
        return false;
    }
    std::size_t position = 0;
    if (!ReadCount(value, path, "at", position, error)) {
        return false;
    }
    // "at" may equal the property count, which places the failure after the last property.
    if (position > instance.properties.size()) {
        return Fail(
            error, path.Member("at"),
            "the instance has only " + std::to_string(instance.properties.size()) + " properties");
    }
    instance.nextFailsAt = position;
    return ReadCode(value, path, "code", instance.nextFailure, error) &&
           CheckNotOk(instance.nextFailure, path.Member("code"), error);
}

bool ReadInstance(const Json& value, const JsonPath& path, WmiInstance& instance,
                  std::string& error) {
    if (!CheckObject(value, path,
                     {"properties", "getFails", "beginEnumeration", "nextFails", "endEnumeration"},
                     error)) {
        return false;
    }
    // Properties are read before "nextFails" so that its "at" can be checked against their number.
    if (const Json* properties = FindField(value, "properties")) {
        JsonPath listPath = path.Member("properties");
        if (!CheckArray(*properties, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < properties->size(); ++index) {
            WmiProperty property;
            if (!ReadWmiProperty((*properties)[index], listPath.Element(index), property, error)) {
                return false;
            }
            instance.properties.push_back(std::move(property));
        }
    }
    if (const Json* getFails = FindField(value, "getFails")) {
        JsonPath listPath = path.Member("getFails");
        if (!CheckArray(*getFails, listPath, error)) {
            return false;
        }
        // Names are stored as given, without folding or a duplicate check.
        for (std::size_t index = 0; index < getFails->size(); ++index) {
            std::u16string name;
            if (!ReadWideText((*getFails)[index], listPath.Element(index), name, error)) {
                return false;
            }
            instance.failingGets.push_back(std::move(name));
        }
    }
    if (const Json* nextFails = FindField(value, "nextFails");
        nextFails && !ReadNextFailure(*nextFails, path.Member("nextFails"), instance, error)) {
        return false;
    }
    return ReadCode(value, path, "beginEnumeration", instance.beginEnumerationResult, error) &&
           ReadCode(value, path, "endEnumeration", instance.endEnumerationResult, error);
}

bool ReadQueryFailure(const Json& value, const JsonPath& path, WmiClass& wmiClass,
                      std::string& error) {
    if (!CheckObject(value, path, {"code", "description"}, error)) {
        return false;
    }
    const Json* code = RequireField(value, path, "code", error);
    JsonPath codePath = path.Member("code");
    if (!code || !ReadHresult(*code, codePath, wmiClass.queryResult, error)) {
        return false;
    }
    // Any success code, including S_OK, is refused, because a query entry must make the query
    // fail.
    if (!win::Failed(wmiClass.queryResult)) {
        return Fail(error, codePath, "a failing query needs a failure code (0x8...)");
    }
    // The description is taken only when IsGiven accepts the field, and then it must be text.
    if (const Json* description = FindField(value, "description"); IsGiven(description)) {
        std::u16string text;
        if (!ReadWideText(*description, path.Member("description"), text, error)) {
            return false;
        }
        wmiClass.queryFailureDescription = std::move(text);
    }
    return true;
}

bool ReadStop(const Json& value, const JsonPath& path, WmiClass& wmiClass, std::string& error) {
    if (!CheckObject(value, path, {"after", "code"}, error)) {
        return false;
    }
    std::size_t after = 0;
    if (!ReadCount(value, path, "after", after, error)) {
        return false;
    }
    // "after" may equal the instance count, so the stop comes once every instance has been handed
    // over.
    if (after > wmiClass.instances.size()) {
        return Fail(
            error, path.Member("after"),
            "the class has only " + std::to_string(wmiClass.instances.size()) + " instances");
    }
    wmiClass.stopAfter = after;
    return ReadCode(value, path, "code", wmiClass.stopResult, error) &&
           CheckNotOk(wmiClass.stopResult, path.Member("code"), error);
}

bool ReadClass(const Json& value, const JsonPath& path, WmiClass& wmiClass, std::string& error) {
    if (!CheckObject(value, path, {"instances", "queryFails", "stops"}, error)) {
        return false;
    }
    // Instances are read before "stops" so that its "after" is checked against the full list.
    if (const Json* instances = FindField(value, "instances")) {
        JsonPath listPath = path.Member("instances");
        if (!CheckArray(*instances, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < instances->size(); ++index) {
            WmiInstance instance;
            if (!ReadInstance((*instances)[index], listPath.Element(index), instance, error)) {
                return false;
            }
            wmiClass.instances.push_back(std::move(instance));
        }
    }
    if (const Json* queryFails = FindField(value, "queryFails");
        queryFails && !ReadQueryFailure(*queryFails, path.Member("queryFails"), wmiClass, error)) {
        return false;
    }
    const Json* stops = FindField(value, "stops");
    return !stops || ReadStop(*stops, path.Member("stops"), wmiClass, error);
}

bool ReadClasses(const Json& value, const JsonPath& path, ClassesByName& classes,
                 std::string& error) {
    if (!value.is_object()) {
        return Fail(error, path, "expected an object of classes by name");
    }
    for (const auto& [name, classValue] : value.items()) {
        JsonPath classPath = path.Member(name);
        std::u16string className;
        // The member name is wrapped in a Json string so that it goes through the same text
        // conversion and error reporting as other text fields.
        if (!ReadWideText(Json(name), classPath, className, error)) {
            return false;
        }
        if (className.empty()) {
            return Fail(error, classPath, "a class needs a name");
        }
        // The entry is created before the class is read and filled in place. Names that differ
        // only in ASCII letter case collide here.
        auto [entry, isNew] = classes.try_emplace(FoldAsciiCase(className));
        if (!isNew) {
            return Fail(error, classPath, "the class is already given (names ignore case)");
        }
        if (!ReadClass(classValue, classPath, entry->second, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<ComRuntime> ReadWmiSection(const Json* section, const JsonPath& path,
                                           std::string& error) {
    ComFailures failures;
    ClassesByName classes;
    // With no section, failures and classes keep their defaults: every connection step succeeds
    // and no class is known.
    if (section) {
        if (!CheckObject(*section, path, {"connection", "classes"}, error)) {
            return nullptr;
        }
        if (const Json* connection = FindField(*section, "connection");
            connection &&
            !ReadConnection(*connection, path.Member("connection"), failures, error)) {
            return nullptr;
        }
        if (const Json* classList = FindField(*section, "classes");
            classList && !ReadClasses(*classList, path.Member("classes"), classes, error)) {
            return nullptr;
        }
    }
    // The class map moves into the shared source, so the runtime owns it from here on.
    return MakeMemoryComRuntime(std::make_shared<SnapshotClassSource>(std::move(classes)),
                                failures);
}

}  // namespace snapshot
