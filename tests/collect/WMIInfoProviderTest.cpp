/*
 * Drives WMIInfoProvider against the in-memory COM runtime from MemoryWbem, with its classes
 * served by FixedClasses. CountingRuntime wraps that runtime to count the initialize, security and
 * uninitialize calls. RecordingProvider keeps the status and error texts the provider reports.
 * ConnectionSteps makes one step fail at a time through ComFailures and checks the result, the
 * calls made and the single error text. InstanceQueries connects once, then checks how many
 * instances each class query yields and which error it reports.
 */
#include "collect/WMIInfoProvider.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/wmi/MemoryWbem.h"

namespace {

// Answers each class load from the map by exact name; a name not in the map gives std::nullopt.
class FixedClasses : public WmiClassSource {
public:
    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        auto found = classes.find(std::u16string(className));
        if (found == classes.end())
            return std::nullopt;
        // Returns a copy of the stored class, not a reference into the map.
        return found->second;
    }
    std::map<std::u16string, WmiClass> classes;
};

// Counts the runtime's calls on top of the in-memory one.
class CountingRuntime : public ComRuntime {
public:
    // The failures go to the in-memory runtime, which produces them; this class only counts and
    // forwards.
    CountingRuntime(std::shared_ptr<WmiClassSource> source, ComFailures failures)
        : inner(MakeMemoryComRuntime(std::move(source), failures)) {}
    win::HRESULT InitializeMultithreaded() override {
        ++initializeCalls;
        return inner->InitializeMultithreaded();
    }
    win::HRESULT InitializeSecurity() override {
        ++securityCalls;
        return inner->InitializeSecurity();
    }
    // Locator creation is forwarded without counting; its failure is checked only through the
    // error text.
    win::HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) override {
        return inner->CreateLocator(locator);
    }
    void Uninitialize() override {
        ++uninitializeCalls;
        inner->Uninitialize();
    }
    // The counters start at zero for each runtime, which is why every case builds a fresh one.
    int initializeCalls = 0;
    int securityCalls = 0;
    int uninitializeCalls = 0;

private:
    std::unique_ptr<ComRuntime> inner;
};

// Keeps the diagnostics instead of tracing them.
class RecordingProvider : public WMIInfoProvider {
public:
    using WMIInfoProvider::WMIInfoProvider;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, win::HRESULT>> errors;

protected:
    void OnStatusMessage(const std::string& text) override { messages.push_back(text); }
    void OnErrorMessage(const std::string& text, win::HRESULT result) override {
        errors.emplace_back(text, result);
    }
};

TEST(WMIInfoProvider, ConnectionSteps) {
    const struct {
        const char* what;
        // The four slots feed, in order, COM initialization, security setup, locator creation and
        // the namespace connection, as the case names and error texts show.
        ComFailures failures;
        bool connects;
        int securityCalls;
        int uninitializeCalls;  // on the failure path
        const char* error;
    } cases[] = {
        {"all well", {}, true, 1, 0, nullptr},
        {"other apartment",
         {win::RPC_E_CHANGED_MODE, win::S_OK, win::S_OK, win::S_OK},
         true,
         0,
         0,
         nullptr},
        {"runtime fails",
         {win::E_FAIL, win::S_OK, win::S_OK, win::S_OK},
         false,
         0,
         0,
         "InitializeWMI(): Failed to initialize COM library."},
        {"security fails",
         {std::nullopt, win::E_FAIL, win::S_OK, win::S_OK},
         false,
         1,
         1,
         "InitializeWMI(): Failed to CoInitializeSecurity."},
        {"no locator",
         {std::nullopt, win::S_OK, win::REGDB_E_CLASSNOTREG, win::S_OK},
         false,
         1,
         1,
         "InitializeWMI(): Failed to create IWbemLocator object."},
        {"no locator, other apartment",
         {win::RPC_E_CHANGED_MODE, win::S_OK, win::REGDB_E_CLASSNOTREG, win::S_OK},
         false,
         0,
         0,
         "InitializeWMI(): Failed to create IWbemLocator object."},
        {"connect fails",
         {std::nullopt, win::S_OK, win::S_OK, win::WBEM_E_ACCESS_DENIED},
         false,
         1,
         1,
         "InitializeWMI(): Could not connect to root\\CimV2 namespace"},
    };
    // Rows with RPC_E_CHANGED_MODE expect zero security calls and zero uninitialize calls. So when
    // the runtime is already set up in another mode, the provider carries on without security
    // setup, and on a later failure it does not uninitialize.
    for (const auto& [what, failures, connects, securityCalls, uninitializeCalls, error] : cases) {
        // A fresh runtime and provider per case keep the counters and the error list apart.
        CountingRuntime runtime(std::make_shared<FixedClasses>(), failures);
        RecordingProvider provider(runtime, u"root\\CimV2");
        EXPECT_EQ(provider.InitializeWMI(), connects) << what;
        EXPECT_EQ(provider.IsInitialized(), connects) << what;
        EXPECT_EQ(runtime.securityCalls, securityCalls) << what;
        if (connects) {
            EXPECT_TRUE(provider.errors.empty()) << what;
            EXPECT_EQ(provider.messages.back(), "InitializeWMI(): Now connected to WMI.") << what;
            // A second InitializeWMI on a connected provider returns true without initializing the
            // runtime again.
            EXPECT_TRUE(provider.InitializeWMI()) << what;
            EXPECT_EQ(runtime.initializeCalls, 1) << what << ": no second connection";
        } else {
            // The runtime is uninitialized once when a step after a successful initialization
            // fails, and not at all when initialization itself failed.
            EXPECT_EQ(runtime.uninitializeCalls, uninitializeCalls) << what;
            // Exactly one error is reported for each failed connection; ASSERT stops the case
            // before an empty list is indexed.
            ASSERT_EQ(provider.errors.size(), 1u) << what;
            EXPECT_EQ(provider.errors[0].first, error) << what;
        }
    }
}

TEST(WMIInfoProvider, InstanceQueries) {
    auto classes = std::make_shared<FixedClasses>();
    WmiInstance one;
    one.properties.push_back({u"Name", win::CIM_STRING, Variant::Bstr(u"x")});
    // Three identical instances with one string property; these queries only count instances.
    classes->classes[u"Win32_Bus"].instances = {one, one, one};
    // Indexing the map inserts a known class with no instances, and its query must succeed with
    // zero.
    classes->classes[u"Win32_FloppyDrive"];
    WmiClass& slow = classes->classes[u"Win32_Process"];
    slow.instances = {one, one, one};
    // stopAfter limits how many instances are delivered. With no stopResult set, the provider
    // reports a time-out, as this class's expected error shows.
    slow.stopAfter = 2;
    WmiClass& broken = classes->classes[u"Win32_BIOS"];
    broken.stopAfter = 1;
    broken.instances = {one, one};
    // With a stopResult, delivery stops after one instance with that failure, and the provider
    // reports an Enum->Next() error instead of a time-out.
    broken.stopResult = win::WBEM_E_TRANSPORT_FAILURE;
    WmiClass& described = classes->classes[u"Win32_BaseBoard"];
    // The failing query carries a description, which the provider appends to its error text.
    described.queryResult = win::WBEM_E_ACCESS_DENIED;
    described.queryFailureDescription = u"Access denied";

    CountingRuntime runtime(classes, {});
    RecordingProvider provider(runtime, u"root\\CimV2");
    std::vector<std::unique_ptr<WbemClassObject>> instances;
    // Querying before InitializeWMI fails.
    EXPECT_FALSE(provider.GetWMIClassInstances_Blocking(u"Win32_Bus", instances))
        << "not connected yet";
    ASSERT_TRUE(provider.InitializeWMI());

    const struct {
        const char16_t* className;
        bool succeeds;
        std::size_t instances;
        const char* error;
    } cases[] = {
        {u"Win32_Bus", true, 3, nullptr},
        {u"Win32_FloppyDrive", true, 0, nullptr},
        {u"Win32_Process", false, 2,
         "WMIInfoProvider::GetWMIClassInstances_Blocking(): Error trying to get next class "
         "instance, timed out while waiting for next instance. "},
        {u"Win32_BIOS", false, 1,
         "WMIInfoProvider::GetWMIClassInstances_Blocking(): Error trying to get next class "
         "instance using Wbem Enum->Next(). "},
        {u"Win32_BaseBoard", false, 0, "Error trying to CreateInstanceEnum(): Access denied"},
        {u"Win32_Unknown", false, 0,
         "Error trying to CreateInstanceEnum() for 'Win32_Unknown' class name."},
    };
    // Instances delivered before a stop stay in the sequence: two for Win32_Process and one for
    // Win32_BIOS.
    for (const auto& [className, succeeds, count, error] : cases) {
        // Both are cleared each round. A non-empty sequence is refused, as the last check shows,
        // and the errors vector otherwise keeps every earlier entry.
        provider.errors.clear();
        instances.clear();
        EXPECT_EQ(provider.GetWMIClassInstances_Blocking(className, instances), succeeds);
        EXPECT_EQ(instances.size(), count);
        if (error) {
            ASSERT_EQ(provider.errors.size(), 1u);
            EXPECT_EQ(provider.errors[0].first, error);
        }
    }
    // A sequence that already holds instances is refused without a query.
    instances.clear();
    // A null entry is enough to make the sequence non-empty. The call must return false, leave the
    // size at one and report no error.
    instances.push_back(nullptr);
    provider.errors.clear();
    EXPECT_FALSE(provider.GetWMIClassInstances_Blocking(u"Win32_Bus", instances));
    EXPECT_EQ(instances.size(), 1u);
    EXPECT_TRUE(provider.errors.empty());
}

}  // namespace
