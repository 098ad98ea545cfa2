/*
 * Tests the systemd-backed Services through a canned SystemdSource that answers systemctl by its
 * blank-joined arguments and records every call. Ask opens the manager, opens a named service,
 * queries its status and sends the interrogate control, and gathers each result in an Outcome. The
 * cases check case-insensitive lookup, the fallback to installed unit files, and names refused
 * before systemctl ever runs. They also check the behaviour when systemd is not running and how
 * ActiveState text maps to service states.
 */
#include "platform/linux/SystemdServices.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// systemctl's answers by their arguments, joined by blanks; every call is recorded.
class CannedSystemd final : public SystemdSource {
public:
    // When false, the backend is expected to skip systemctl entirely, which the tests check
    // through calls.
    bool running = true;
    std::map<std::string, std::string> answers;
    // Mutable because Systemctl is const yet must record each call, so tests can assert exactly
    // what ran.
    mutable std::vector<std::string> calls;

    bool Running() const override { return running; }
    std::optional<std::string> Systemctl(const std::vector<std::string>& arguments) const override {
        std::string joined;
        for (const std::string& argument : arguments) {
            // Single blanks between arguments make the key match the strings built by Show and the
            // kList constants.
            joined += (joined.empty() ? "" : " ") + argument;
        }
        calls.push_back(joined);
        auto found = answers.find(joined);
        if (found == answers.end()) {
            // An unanswered command behaves like a failing systemctl.
            return std::nullopt;
        }
        return found->second;
    }
};

std::string Show(const std::string& unit) {
    return "show --property=LoadState,ActiveState --no-pager -- " + unit;
}

// These must equal the joined arguments flag for flag, or lookups fall through to nullopt.
const char kListUnits[] = "list-units --all --type=service --plain --no-legend --no-pager --full";
const char kListUnitFiles[] = "list-unit-files --type=service --no-legend --no-pager --full";

std::shared_ptr<CannedSystemd> Machine() {
    auto systemd = std::make_shared<CannedSystemd>();
    systemd->answers[Show("cron.service")] = "LoadState=loaded\nActiveState=active\n";
    systemd->answers[Show("ssh.service")] = "LoadState=loaded\nActiveState=inactive\n";
    // Only this mixed-case spelling is loaded; the lowercase one below is not-found, so "rs5serv"
    // succeeds only if it is resolved to Rs5Serv.service through a listing.
    systemd->answers[Show("Rs5Serv.service")] = "LoadState=loaded\nActiveState=activating\n";
    // RwCore is not-found and appears in neither listing, so opening it must fail.
    systemd->answers[Show("RwCore.service")] = "LoadState=not-found\nActiveState=inactive\n";
    // CRON.service is not-found, so "CRON" can only succeed by matching the listed cron.service
    // without regard to case.
    systemd->answers[Show("CRON.service")] = "LoadState=not-found\nActiveState=inactive\n";
    systemd->answers[Show("rs5serv.service")] = "LoadState=not-found\nActiveState=inactive\n";
    systemd->answers[kListUnits] =
        "cron.service loaded active running Regular background program processing daemon\n"
        "ssh.service loaded inactive dead OpenBSD Secure Shell server\n";
    // Rs5Serv.service is absent from list-units; the unit-file listing is the only place it
    // appears.
    systemd->answers[kListUnitFiles] = "Rs5Serv.service disabled enabled\n";
    return systemd;
}

// When the service fails to open, Ask returns early, so every field after open stays zero.
struct Outcome {
    win::ErrorCode open = 0;
    std::uint32_t state = 0;
    bool interrogated = false;
    win::ErrorCode lastError = 0;
};

Outcome Ask(std::shared_ptr<CannedSystemd> systemd, std::u16string_view name) {
    std::unique_ptr<Services> services = MakeSystemdServices(systemd);
    std::unique_ptr<ServiceManager> manager;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(services->OpenManager(win::GENERIC_READ, manager), 0u);
    Outcome outcome;
    std::unique_ptr<ServiceHandle> service;
    outcome.open = manager->OpenService(name, win::GENERIC_READ, service);
    if (outcome.open != 0) {
        return outcome;
    }
    ServiceStatus status;
    win::ErrorCode ignored = 0;
    EXPECT_TRUE(service->QueryStatus(status, ignored));
    outcome.state = status.currentState;
    // Interrogating a stopped service is expected to fail with ERROR_SERVICE_NOT_ACTIVE, as the
    // ssh case shows.
    outcome.interrogated =
        service->Control(win::SERVICE_CONTROL_INTERROGATE, status, outcome.lastError);
    return outcome;
}

TEST(SystemdServices, UnitsAnswerAsServicesFoundWithoutRegardToCase) {
    const struct {
        std::u16string name;
        win::ErrorCode open;
        std::uint32_t state;
        bool interrogated;
        win::ErrorCode lastError;
    } cases[] = {
        {u"cron", 0, win::SERVICE_RUNNING, true, 0},
        {u"cron.service", 0, win::SERVICE_RUNNING, true, 0},
        {u"CRON", 0, win::SERVICE_RUNNING, true, 0},
        {u"ssh", 0, win::SERVICE_STOPPED, false, win::ERROR_SERVICE_NOT_ACTIVE},
        // Installed but not loaded: found among the unit files.
        {u"rs5serv", 0, win::SERVICE_START_PENDING, true, 0},
        {u"RwCore", win::ERROR_SERVICE_DOES_NOT_EXIST, 0, false, 0},
    };
    for (const auto& c : cases) {
        // Narrows the UTF-16 name one unit at a time; every name here is ASCII.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        Outcome outcome = Ask(Machine(), c.name);
        EXPECT_EQ(outcome.open, c.open);
        if (c.open == 0) {
            EXPECT_EQ(outcome.state, c.state);
            EXPECT_EQ(outcome.interrogated, c.interrogated);
            EXPECT_EQ(outcome.lastError, c.lastError);
        }
    }
}

TEST(SystemdServices, NamesNoUnitCanHaveAreNeverPassedToSystemctl) {
    // Blanks, option-like dashes, slashes, an empty name and a semicolon must all be refused
    // before any systemctl call.
    for (std::u16string name : {u"Gatekind Engine", u"--all", u"-H", u"a/b", u"", u"x;reboot"}) {
        std::shared_ptr<CannedSystemd> systemd = Machine();
        EXPECT_EQ(Ask(systemd, name).open, win::ERROR_SERVICE_DOES_NOT_EXIST);
        // The streamed front() runs only when the expectation fails, that is when calls is
        // non-empty, because gtest evaluates the message only on failure.
        EXPECT_TRUE(systemd->calls.empty()) << systemd->calls.front();
    }
    // "@" instances and "\x2d" escapes are legal in unit names, so the check cannot simply reject
    // every character that is not a letter or digit.
    EXPECT_TRUE(IsServiceUnitName(u"getty@tty1"));
    EXPECT_TRUE(IsServiceUnitName(u"systemd-fsck@dev-disk-by\\x2duuid-1.service"));
}

// A container or an init without systemd: the manager opens and knows no service, and
// systemctl, which would only fail, is not run.
TEST(SystemdServices, WithoutSystemdTheManagerKnowsNoService) {
    std::shared_ptr<CannedSystemd> systemd = Machine();
    // With systemd reported as not running, opening must fail before any canned answer is
    // consulted.
    systemd->running = false;
    EXPECT_EQ(Ask(systemd, u"cron").open, win::ERROR_SERVICE_DOES_NOT_EXIST);
    EXPECT_TRUE(systemd->calls.empty());
}

TEST(SystemdServices, OnlyTheInterrogateControlIsAnswered) {
    std::unique_ptr<Services> services = MakeSystemdServices(Machine());
    std::unique_ptr<ServiceManager> manager;
    ASSERT_EQ(services->OpenManager(win::GENERIC_READ, manager), 0u);
    std::unique_ptr<ServiceHandle> service;
    ASSERT_EQ(manager->OpenService(u"cron", win::GENERIC_READ, service), 0u);
    ServiceStatus status;
    win::ErrorCode lastError = 0;
    // Any control other than interrogate is refused with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(service->Control(1, status, lastError));
    EXPECT_EQ(lastError, static_cast<win::ErrorCode>(win::ERROR_ACCESS_DENIED));
}

TEST(SystemdServices, ActiveStatesBecomeServiceStates) {
    const struct {
        std::string show;
        std::optional<std::uint32_t> state;
    } cases[] = {
        {"LoadState=loaded\nActiveState=active\n", win::SERVICE_RUNNING},
        {"ActiveState=reloading\nLoadState=loaded", win::SERVICE_RUNNING},
        {"LoadState=loaded\nActiveState=inactive\n", win::SERVICE_STOPPED},
        {"LoadState=loaded\nActiveState=failed\n", win::SERVICE_STOPPED},
        {"LoadState=loaded\nActiveState=activating\n", win::SERVICE_START_PENDING},
        {"LoadState=loaded\nActiveState=deactivating\n", win::SERVICE_STOP_PENDING},
        {"LoadState=masked\nActiveState=inactive\n", win::SERVICE_STOPPED},
        {"LoadState=loaded\nActiveState=maintenance\n", 0u},
        {"LoadState=not-found\nActiveState=inactive\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        // Property order in the text does not matter, and reloading counts as running. Masked maps
        // to stopped. An unknown ActiveState such as maintenance gives 0, while not-found or empty
        // text gives nullopt.
        EXPECT_EQ(ServiceStateFromShow(c.show), c.state);
    }
}

}  // namespace
