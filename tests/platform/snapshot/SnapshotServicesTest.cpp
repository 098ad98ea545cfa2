/*
 * Checks the services part of a snapshot machine. ParseSnapshotMachine turns a JSON "services"
 * section into a Machine whose GetServices() gives a manager, the manager opens services by name,
 * and each opened handle answers a status query and controls. The tests drive this path through
 * Ask, which records each step's result in an Answer. They also cover the manager's own error, a
 * machine with only registry keys, and the error text, prefixed with its place, that malformed
 * sections produce.
 */
#include "platform/snapshot/SnapshotServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/machine/Machine.h"
#include "platform/snapshot/SnapshotMachine.h"

namespace {

// Parses the snapshot text and records a non-fatal failure showing the parser's error and the
// input; on failure the returned pointer is empty.
std::unique_ptr<Machine> Parse(const std::string& text) {
    std::string error;
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(text, error);
    EXPECT_TRUE(machine) << error << "\nin: " << text;
    return machine;
}

// Result of one Ask call: open is the OpenService error, and when it is nonzero Ask returns early,
// so the later fields stay at zero or false.
struct Answer {
    win::ErrorCode open = 0;
    std::uint32_t state = 0;
    bool interrogated = false;
    win::ErrorCode lastError = 0;
    std::uint32_t stateAfterInterrogate = 0;
};

// Opens the manager and the service, asks its status, then interrogates it as the Restora
// section does.
Answer Ask(Machine& machine, std::u16string_view name) {
    std::unique_ptr<ServiceManager> manager;
    EXPECT_EQ(machine.GetServices().OpenManager(win::GENERIC_READ, manager), 0u);
    Answer answer;
    std::unique_ptr<ServiceHandle> service;
    answer.open = manager->OpenService(name, win::GENERIC_READ, service);
    if (answer.open != 0) {
        return answer;
    }
    ServiceStatus status;
    win::ErrorCode ignored = 0;
    EXPECT_TRUE(service->QueryStatus(status, ignored));
    answer.state = status.currentState;
    ServiceStatus after;
    // Control's return value says whether the interrogate succeeded, and the error code it writes
    // is kept in lastError alongside the status it fills.
    answer.interrogated =
        service->Control(win::SERVICE_CONTROL_INTERROGATE, after, answer.lastError);
    answer.stateAfterInterrogate = after.currentState;
    return answer;
}

// Each entry gives a name and a numeric state; "open" and "interrogate" set the error returned for
// opening or interrogating that service, given as a code name or a number, as the 0 on Gatekind
// Engine shows.
const char kServices[] = R"({"services": {"list": [
    {"name": "RS5Serv", "displayName": "Restora Service", "state": 4},
    {"name": "RSServ", "state": 1},
    {"name": "RsServEx", "state": 7},
    {"name": "RS6Server", "state": 2, "interrogate": "ERROR_SERVICE_REQUEST_TIMEOUT"},
    {"name": "RSServer", "state": 4, "open": "ERROR_ACCESS_DENIED"},
    {"name": "Odd", "state": 12},
    {"name": "Gatekind Engine", "state": 1, "interrogate": 0}
]}})";

TEST(SnapshotServices, ListedServicesAnswerWithTheirStateAndInterrogateError) {
    std::unique_ptr<Machine> machine = Parse(kServices);
    // Expected answers per name: a stopped service fails interrogation with
    // ERROR_SERVICE_NOT_ACTIVE unless its entry sets interrogate, as Gatekind Engine does with 0;
    // a state with no named constant, such as 12, passes through unchanged; an unlisted name fails
    // to open.
    const struct {
        std::u16string name;
        win::ErrorCode open;
        std::uint32_t state;
        bool interrogated;
        win::ErrorCode lastError;
    } cases[] = {
        {u"RS5Serv", 0, win::SERVICE_RUNNING, true, 0},
        // Found without regard to case.
        {u"rs5serv", 0, win::SERVICE_RUNNING, true, 0},
        {u"RSServ", 0, win::SERVICE_STOPPED, false, win::ERROR_SERVICE_NOT_ACTIVE},
        {u"RsServEx", 0, win::SERVICE_PAUSED, true, 0},
        {u"RS6Server", 0, win::SERVICE_START_PENDING, false, win::ERROR_SERVICE_REQUEST_TIMEOUT},
        {u"RSServer", win::ERROR_ACCESS_DENIED, 0, false, 0},
        {u"Odd", 0, 12, true, 0},
        {u"Gatekind Engine", 0, win::SERVICE_STOPPED, true, 0},
        {u"RwCore", win::ERROR_SERVICE_DOES_NOT_EXIST, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        Answer answer = Ask(*machine, c.name);
        EXPECT_EQ(answer.open, c.open);
        // A failed open leaves no handle, so the state and interrogate fields are not compared for
        // it.
        if (c.open != 0) {
            continue;
        }
        EXPECT_EQ(answer.state, c.state);
        EXPECT_EQ(answer.interrogated, c.interrogated);
        EXPECT_EQ(answer.lastError, c.lastError);
        // The status comes back with the error, as it does for the errors the section reads.
        EXPECT_EQ(answer.stateAfterInterrogate, c.state);
    }
}

TEST(SnapshotServices, OnlyTheInterrogateControlIsAnswered) {
    std::unique_ptr<Machine> machine = Parse(kServices);
    std::unique_ptr<ServiceManager> manager;
    ASSERT_EQ(machine->GetServices().OpenManager(win::GENERIC_READ, manager), 0u);
    std::unique_ptr<ServiceHandle> service;
    ASSERT_EQ(manager->OpenService(u"RS5Serv", win::GENERIC_READ, service), 0u);
    ServiceStatus status;
    win::ErrorCode lastError = 0;
    // Any control other than SERVICE_CONTROL_INTERROGATE, here kStop, fails with
    // ERROR_ACCESS_DENIED even on a running service.
    const std::uint32_t kStop = 1;
    EXPECT_FALSE(service->Control(kStop, status, lastError));
    EXPECT_EQ(lastError, static_cast<win::ErrorCode>(win::ERROR_ACCESS_DENIED));
}

TEST(SnapshotServices, TheManagerFailsWithItsErrorAndRegistryKeysMakeNoService) {
    // The manager field sets the error OpenManager returns, and the out pointer is left empty.
    std::unique_ptr<Machine> denied = Parse(R"({"services": {"manager": "ERROR_ACCESS_DENIED"}})");
    std::unique_ptr<ServiceManager> manager;
    EXPECT_EQ(denied->GetServices().OpenManager(win::GENERIC_READ, manager),
              static_cast<win::ErrorCode>(win::ERROR_ACCESS_DENIED));
    EXPECT_FALSE(manager);

    // A numeric manager value is returned as that error code, which the test names
    // ERROR_DATABASE_DOES_NOT_EXIST.
    std::unique_ptr<Machine> numbered = Parse(R"({"services": {"manager": 1065}})");
    EXPECT_EQ(numbered->GetServices().OpenManager(win::GENERIC_READ, manager),
              win::ERROR_DATABASE_DOES_NOT_EXIST);

    // A Services key in the registry section creates no service; only the services list does.
    std::unique_ptr<Machine> registryOnly = Parse(R"({"registry": [
        {"key": "HKLM\\SYSTEM\\CurrentControlSet\\Services\\RS5Serv",
         "values": [{"name": "ImagePath", "type": "REG_EXPAND_SZ", "data": "x.exe"}]}]})");
    EXPECT_EQ(Ask(*registryOnly, u"RS5Serv").open, win::ERROR_SERVICE_DOES_NOT_EXIST);
    // No section: a manager that opens and knows nothing.
    std::unique_ptr<Machine> empty = Parse("{}");
    EXPECT_EQ(Ask(*empty, u"RS5Serv").open, win::ERROR_SERVICE_DOES_NOT_EXIST);
}

TEST(SnapshotServices, MalformedServicesAreRefusedWithTheirPlace) {
    // Each error begins with the JSON path of the bad value; names are compared without regard to
    // case, so A and a collide and the error points at index 1.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"services": []})", "services: expected an object"},
        {R"({"services": {"lists": []}})", "services.lists: unknown field"},
        {R"({"services": {"manager": "ERROR_ACCES_DENIED"}})",
         "services.manager: unknown error code \"ERROR_ACCES_DENIED\""},
        {R"({"services": {"manager": -5}})", "services.manager: out of range"},
        {R"({"services": {"list": {}}})", "services.list: expected an array"},
        {R"({"services": {"list": [{"state": 4}]}})", "services.list[0].name: missing"},
        {R"({"services": {"list": [{"name": "A"}]}})", "services.list[0].state: missing"},
        {R"({"services": {"list": [{"name": "", "state": 1}]}})",
         "services.list[0].name: a service needs a name"},
        {R"({"services": {"list": [{"name": "A", "state": "running"}]}})",
         "services.list[0].state: expected a number"},
        {R"({"services": {"list": [{"name": "A", "state": 1, "Open": 5}]}})",
         "services.list[0].Open: unknown field"},
        {R"({"services": {"list": [{"name": "A", "state": 1, "interrogate": true}]}})",
         "services.list[0].interrogate: expected an error code"},
        {R"({"services": {"list": [{"name": "A", "state": 1}, {"name": "a", "state": 4}]}})",
         "services.list[1].name: the service a is listed twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseSnapshotMachine(c.text, error));
        // Only the start of the message is compared, so the parser may add detail after the place
        // and reason.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << "whole error: " << error;
    }
}

}  // namespace
