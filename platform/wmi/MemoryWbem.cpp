/*
 * Implements the same runtime, locator, services, enumerator and class-object interfaces in
 * memory. The classes come from a WmiClassSource, and the results are scripted by a ComFailures
 * value, so a scan can run its whole call sequence without the system service. The runtime makes a
 * locator that shares the source. The locator checks its scripted connect result and the
 * namespace, then makes services. Each enumeration loads its class from the source and moves its
 * instances out one by one into class objects that enumerate their own properties.
 */
#include "platform/wmi/MemoryWbem.h"
#include "base/TextCompare.h"

#include <algorithm>

namespace {

// The only namespace ConnectServer accepts. It is compared without ASCII case, so root\cimv2
// connects too.
constexpr std::u16string_view kNamespace = u"root\\CimV2";

class MemoryClassObject : public WbemClassObject {
public:
    explicit MemoryClassObject(WmiInstance instanceData) : instance(std::move(instanceData)) {}

    win::HRESULT Get(std::u16string_view name, Variant& value, win::CIMTYPE* type) override {
        // Scripted failures are checked first, so a listed name fails even when the instance has
        // that property.
        for (const std::u16string& failing : instance.failingGets) {
            if (EqualsIgnoringAsciiCase(failing, name))
                return win::WBEM_E_FAILED;
        }
        for (const WmiProperty& property : instance.properties) {
            if (EqualsIgnoringAsciiCase(property.name, name)) {
                value = property.value;
                // `type` may be null when the caller wants only the value.
                if (type)
                    *type = property.type;
                return win::S_OK;
            }
        }
        return win::WBEM_E_NOT_FOUND;
    }

    win::HRESULT BeginEnumeration(std::int32_t /*flags*/) override {
        // A scripted result replaces the whole call and leaves the enumeration state untouched.
        if (instance.beginEnumerationResult != win::S_OK)
            return instance.beginEnumerationResult;
        // A second BeginEnumeration without an EndEnumeration in between is refused, so callers
        // must pair the two.
        if (enumerating)
            return win::WBEM_E_UNEXPECTED;
        enumerating = true;
        position = 0;
        return win::S_OK;
    }

    win::HRESULT Next(std::u16string& name, Variant& value, win::CIMTYPE& type) override {
        if (!enumerating)
            return win::WBEM_E_UNEXPECTED;
        // Checked before the end of the list, so a failure scripted at the property count comes
        // where NO_MORE_DATA would. The position does not advance, so every later Next fails the
        // same way.
        if (instance.nextFailsAt && *instance.nextFailsAt == position)
            return instance.nextFailure;
        if (position >= instance.properties.size())
            return win::WBEM_S_NO_MORE_DATA;
        const WmiProperty& property = instance.properties[position++];
        name = property.name;
        value = property.value;
        type = property.type;
        return win::S_OK;
    }

    win::HRESULT EndEnumeration() override {
        // The enumeration ends even when the scripted result is a failure, so a new
        // BeginEnumeration can follow.
        enumerating = false;
        return instance.endEnumerationResult;
    }

private:
    WmiInstance instance;
    bool enumerating = false;
    std::size_t position = 0;
};

class MemoryEnumerator : public WbemEnumerator {
public:
    explicit MemoryEnumerator(WmiClass classData) : wmiClass(std::move(classData)) {}

    win::HRESULT Next(std::int32_t /*timeoutMilliseconds*/,
                      std::unique_ptr<WbemClassObject>& instance) override {
        // With stopAfter 2 and five instances, the first two calls give S_OK and every later call
        // gives the scripted stopResult.
        if (wmiClass.stopAfter && delivered >= *wmiClass.stopAfter)
            return wmiClass.stopResult;
        // Past the last instance, WBEM_S_FALSE, a success code with no object, marks the end.
        if (delivered >= wmiClass.instances.size())
            return win::WBEM_S_FALSE;
        // Each instance is moved out and handed out once; the enumerator cannot be rewound.
        instance = std::make_unique<MemoryClassObject>(std::move(wmiClass.instances[delivered++]));
        return win::S_OK;
    }

private:
    WmiClass wmiClass;
    std::size_t delivered = 0;
};

class MemoryServices : public WbemServices {
public:
    explicit MemoryServices(std::shared_ptr<WmiClassSource> classSource)
        : source(std::move(classSource)) {}

    win::HRESULT CreateInstanceEnum(std::u16string_view className, std::int32_t /*flags*/,
                                    std::unique_ptr<WbemEnumerator>& enumerator,
                                    std::optional<std::u16string>& errorDescription) override {
        // Cleared so that only a scripted query failure leaves a description.
        errorDescription.reset();
        // The class is loaded again on each call, so two enumerations of one class each get their
        // own instances.
        std::optional<WmiClass> wmiClass = source->LoadClass(className);
        if (!wmiClass)
            return win::WBEM_E_INVALID_CLASS;
        // Any result other than S_OK, a positive one included, ends the call with no enumerator.
        if (wmiClass->queryResult != win::S_OK) {
            errorDescription = wmiClass->queryFailureDescription;
            return wmiClass->queryResult;
        }
        enumerator = std::make_unique<MemoryEnumerator>(std::move(*wmiClass));
        return win::S_OK;
    }

private:
    std::shared_ptr<WmiClassSource> source;
};

class MemoryLocator : public WbemLocator {
public:
    MemoryLocator(std::shared_ptr<WmiClassSource> classSource, win::HRESULT connect)
        : source(std::move(classSource)), connectResult(connect) {}

    win::HRESULT ConnectServer(std::u16string_view namespacePath,
                               std::unique_ptr<WbemServices>& services) override {
        // A scripted connect result takes precedence over the namespace check.
        if (connectResult != win::S_OK)
            return connectResult;
        if (!EqualsIgnoringAsciiCase(namespacePath, kNamespace))
            return win::WBEM_E_INVALID_NAMESPACE;
        services = std::make_unique<MemoryServices>(source);
        return win::S_OK;
    }

private:
    std::shared_ptr<WmiClassSource> source;
    win::HRESULT connectResult;
};

class MemoryComRuntime : public ComRuntime {
public:
    MemoryComRuntime(std::shared_ptr<WmiClassSource> classSource, ComFailures comFailures)
        : source(std::move(classSource)), failures(comFailures) {}

    win::HRESULT InitializeMultithreaded() override {
        if (failures.initialize)
            return *failures.initialize;
        // Returns S_OK the first time and S_FALSE on later joins, as CoInitializeEx does. A
        // scripted initialize failure is returned and not counted.
        return joined++ == 0 ? win::S_OK : win::S_FALSE;
    }

    win::HRESULT InitializeSecurity() override { return failures.security; }

    win::HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) override {
        if (failures.locator != win::S_OK)
            return failures.locator;
        // Each locator carries the scripted connect result, and every services object it makes
        // shares the same source.
        locator = std::make_unique<MemoryLocator>(source, failures.connect);
        return win::S_OK;
    }

    void Uninitialize() override {
        // The count never goes below zero, like the Windows runtime's count.
        if (joined > 0)
            --joined;
    }

private:
    std::shared_ptr<WmiClassSource> source;
    ComFailures failures;
    int joined = 0;
};

}  // namespace

std::unique_ptr<ComRuntime> MakeMemoryComRuntime(std::shared_ptr<WmiClassSource> source,
                                                 ComFailures failures) {
    return std::make_unique<MemoryComRuntime>(std::move(source), failures);
}
