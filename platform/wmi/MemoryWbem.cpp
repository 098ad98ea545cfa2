#include "platform/wmi/MemoryWbem.h"
#include "report/TextCompare.h"

#include <algorithm>

namespace {

constexpr std::u16string_view kNamespace = u"root\\CimV2";

class MemoryClassObject : public WbemClassObject {
public:
    explicit MemoryClassObject(WmiInstance instanceData) : instance(std::move(instanceData)) {}

    HRESULT Get(std::u16string_view name, Variant& value, CIMTYPE* type) override {
        for (const std::u16string& failing : instance.failingGets) {
            if (EqualsIgnoringAsciiCase(failing, name))
                return WBEM_E_FAILED;
        }
        for (const WmiProperty& property : instance.properties) {
            if (EqualsIgnoringAsciiCase(property.name, name)) {
                value = property.value;
                if (type)
                    *type = property.type;
                return S_OK;
            }
        }
        return WBEM_E_NOT_FOUND;
    }

    HRESULT BeginEnumeration(std::int32_t /*flags*/) override {
        if (instance.beginEnumerationResult != S_OK)
            return instance.beginEnumerationResult;
        if (enumerating)
            return WBEM_E_UNEXPECTED;
        enumerating = true;
        position = 0;
        return S_OK;
    }

    HRESULT Next(std::u16string& name, Variant& value, CIMTYPE& type) override {
        if (!enumerating)
            return WBEM_E_UNEXPECTED;
        if (instance.nextFailsAt && *instance.nextFailsAt == position)
            return instance.nextFailure;
        if (position >= instance.properties.size())
            return WBEM_S_NO_MORE_DATA;
        const WmiProperty& property = instance.properties[position++];
        name = property.name;
        value = property.value;
        type = property.type;
        return S_OK;
    }

    HRESULT EndEnumeration() override {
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

    HRESULT Next(std::int32_t /*timeoutMilliseconds*/,
                 std::unique_ptr<WbemClassObject>& instance) override {
        if (wmiClass.stopAfter && delivered >= *wmiClass.stopAfter)
            return wmiClass.stopResult;
        if (delivered >= wmiClass.instances.size())
            return WBEM_S_FALSE;
        instance = std::make_unique<MemoryClassObject>(std::move(wmiClass.instances[delivered++]));
        return S_OK;
    }

private:
    WmiClass wmiClass;
    std::size_t delivered = 0;
};

class MemoryServices : public WbemServices {
public:
    explicit MemoryServices(std::shared_ptr<WmiClassSource> classSource)
        : source(std::move(classSource)) {}

    HRESULT CreateInstanceEnum(std::u16string_view className, std::int32_t /*flags*/,
                               std::unique_ptr<WbemEnumerator>& enumerator,
                               std::optional<std::u16string>& errorDescription) override {
        errorDescription.reset();
        std::optional<WmiClass> wmiClass = source->LoadClass(className);
        if (!wmiClass)
            return WBEM_E_INVALID_CLASS;
        if (wmiClass->queryResult != S_OK) {
            errorDescription = wmiClass->queryFailureDescription;
            return wmiClass->queryResult;
        }
        enumerator = std::make_unique<MemoryEnumerator>(std::move(*wmiClass));
        return S_OK;
    }

private:
    std::shared_ptr<WmiClassSource> source;
};

class MemoryLocator : public WbemLocator {
public:
    MemoryLocator(std::shared_ptr<WmiClassSource> classSource, HRESULT connect)
        : source(std::move(classSource)), connectResult(connect) {}

    HRESULT ConnectServer(std::u16string_view namespacePath,
                          std::unique_ptr<WbemServices>& services) override {
        if (connectResult != S_OK)
            return connectResult;
        if (!EqualsIgnoringAsciiCase(namespacePath, kNamespace))
            return WBEM_E_INVALID_NAMESPACE;
        services = std::make_unique<MemoryServices>(source);
        return S_OK;
    }

private:
    std::shared_ptr<WmiClassSource> source;
    HRESULT connectResult;
};

class MemoryComRuntime : public ComRuntime {
public:
    MemoryComRuntime(std::shared_ptr<WmiClassSource> classSource, ComFailures comFailures)
        : source(std::move(classSource)), failures(comFailures) {}

    HRESULT InitializeMultithreaded() override {
        if (failures.initialize)
            return *failures.initialize;
        return joined++ == 0 ? S_OK : S_FALSE;
    }

    HRESULT InitializeSecurity() override { return failures.security; }

    HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) override {
        if (failures.locator != S_OK)
            return failures.locator;
        locator = std::make_unique<MemoryLocator>(source, failures.connect);
        return S_OK;
    }

    void Uninitialize() override {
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
