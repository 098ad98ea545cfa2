/*
 * Answers Windows-style service queries from systemd by running systemctl through a SystemdSource,
 * which tests can replace. Services hands out a manager. The manager checks the name, asks
 * `systemctl show` for the exact unit, and otherwise looks for a case-insensitive match among the
 * listed units, which it lists at most once. A handle then answers status queries and
 * interrogation only, asking systemd again on each call and never changing a unit.
 */
#include "platform/linux/SystemdServices.h"

#include <unistd.h>

#include <chrono>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "base/TextSplit.h"
#include "platform/linux/ProgramOutput.h"

namespace {

// Tried in order; only the first one that is executable is run.
constexpr const char* kSystemctlPaths[] = {"/usr/bin/systemctl", "/bin/systemctl"};
// systemctl answers from memory within milliseconds; a manager that hangs must not hold the
// scan.
constexpr std::chrono::seconds kSystemctlTimeout{3};
// The longest name IsServiceUnitName accepts, counted in UTF-16 units.
constexpr std::size_t kUnitNameLimit = 256;

class LiveSource final : public SystemdSource {
public:
    explicit LiveSource(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    // The folder is looked up below the files' root, so a fixture tree decides whether systemd
    // counts as running.
    bool Running() const override { return files.Exists("/run/systemd/system"); }

    std::optional<std::string> Systemctl(const std::vector<std::string>& arguments) const override {
        for (const char* program : kSystemctlPaths) {
            // The program path is checked on the real machine, not below the root.
            if (access(program, X_OK) != 0) {
                continue;
            }
            std::vector<std::string> command{program};
            command.insert(command.end(), arguments.begin(), arguments.end());
            // Its result, none included, is returned without trying the next path.
            return RunProgramOutput(command, kSystemctlTimeout);
        }
        return std::nullopt;
    }

private:
    SystemFiles files;
};

// Appends ".service" unless the name already ends with it: "sshd" becomes "sshd.service", while
// "sshd.service" stays as it is.
std::string UnitName(std::u16string_view name) {
    std::string unit = Utf16ToUtf8(name);
    constexpr std::string_view kSuffix = ".service";
    if (unit.size() < kSuffix.size() || unit.substr(unit.size() - kSuffix.size()) != kSuffix) {
        unit += kSuffix;
    }
    return unit;
}

// The current state of a unit known to exist; 0 when systemd cannot be asked.
std::optional<std::uint32_t> ShowState(const SystemdSource& source, const std::string& unit) {
    std::optional<std::string> shown =
        source.Systemctl({"show", "--property=LoadState,ActiveState", "--no-pager", "--", unit});
    if (!shown) {
        return std::nullopt;
    }
    // None also when the output has no LoadState or says the unit is not found.
    return ServiceStateFromShow(*shown);
}

// The service units systemd lists, loaded or installed, by their names.
std::vector<std::string> ListServiceUnits(const SystemdSource& source) {
    std::vector<std::string> units;
    // Loaded units and installed unit files are listed separately; a unit in both appears twice,
    // which the first-match search below does not mind.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"list-units", "--all", "--type=service", "--plain",
                                   "--no-legend", "--no-pager", "--full"},
          std::vector<std::string>{"list-unit-files", "--type=service", "--no-legend", "--no-pager",
                                   "--full"}}) {
        // A listing that fails adds nothing rather than ending the search.
        std::string text = source.Systemctl(arguments).value_or("");
        for (std::string_view line : TextLines(text)) {
            // The first word that names a service: a marker may stand before it.
            std::size_t word = 0;
            while (word < line.size()) {
                std::size_t stop = line.find(' ', word);
                std::string_view token = line.substr(
                    word, stop == std::string_view::npos ? std::string_view::npos : stop - word);
                // More than 8 characters, so a bare ".service" is not taken. In "● foo.service
                // loaded failed" the marker is skipped and "foo.service" is taken.
                if (token.size() > 8 && token.substr(token.size() - 8) == ".service") {
                    units.emplace_back(token);
                    break;
                }
                if (stop == std::string_view::npos) {
                    break;
                }
                word = stop + 1;
            }
        }
    }
    return units;
}

class SystemdServiceHandle final : public ServiceHandle {
public:
    SystemdServiceHandle(std::shared_ptr<const SystemdSource> systemd, std::string unitName)
        : source(std::move(systemd)), unit(std::move(unitName)) {}

    bool QueryStatus(ServiceStatus& status, win::ErrorCode& lastError) override {
        // A failed systemctl run and an unknown unit both read as a missing service.
        std::optional<std::uint32_t> state = ShowState(*source, unit);
        if (!state) {
            lastError = win::ERROR_SERVICE_DOES_NOT_EXIST;
            return false;
        }
        status.currentState = *state;
        lastError = win::ERROR_SUCCESS;
        return true;
    }

    bool Control(std::uint32_t control, ServiceStatus& status, win::ErrorCode& lastError) override {
        // Nothing here changes a service: only the question is answered.
        if (control != win::SERVICE_CONTROL_INTERROGATE) {
            lastError = win::ERROR_ACCESS_DENIED;
            return false;
        }
        if (!QueryStatus(status, lastError)) {
            return false;
        }
        // As the manager answers a service that runs no process to ask.
        if (status.currentState == win::SERVICE_STOPPED) {
            lastError = win::ERROR_SERVICE_NOT_ACTIVE;
            return false;
        }
        return true;
    }

private:
    std::shared_ptr<const SystemdSource> source;
    std::string unit;
};

class SystemdServiceManager final : public ServiceManager {
public:
    explicit SystemdServiceManager(std::shared_ptr<const SystemdSource> systemd)
        : source(std::move(systemd)) {}

    win::ErrorCode OpenService(std::u16string_view name, std::uint32_t,
                               std::unique_ptr<ServiceHandle>& service) override {
        // While systemd is not running, every name is missing. A name outside the unit alphabet is
        // never passed to systemctl.
        if (!source->Running() || !IsServiceUnitName(name)) {
            return win::ERROR_SERVICE_DOES_NOT_EXIST;
        }
        std::string unit = UnitName(name);
        // Only a name systemd does not know as given costs the listing.
        if (!ShowState(*source, unit)) {
            // Service names are found without regard to case, unit names are not: the units
            // are listed once for this manager and searched.
            if (!units) {
                // Each manager keeps its list, so units installed after the first search are not
                // seen by that manager.
                units = ListServiceUnits(*source);
            }
            // Both sides are folded, so "SSHD" becomes "SSHD.service" and matches a listed
            // "sshd.service".
            std::u16string wanted = FoldAsciiCase(Utf8ToUtf16(unit).value_or(u""));
            std::optional<std::string> match;
            for (const std::string& candidate : *units) {
                if (FoldAsciiCase(Utf8ToUtf16(candidate).value_or(u"")) == wanted) {
                    match = candidate;
                    break;
                }
            }
            // The listed name is asked again, since a unit may be listed yet fail to show.
            if (!match || !ShowState(*source, *match)) {
                return win::ERROR_SERVICE_DOES_NOT_EXIST;
            }
            unit = *match;
        }
        // The handle shares the source and keeps the name systemd accepted, not the one asked for.
        service = std::make_unique<SystemdServiceHandle>(source, unit);
        return win::ERROR_SUCCESS;
    }

private:
    std::shared_ptr<const SystemdSource> source;
    std::optional<std::vector<std::string>> units;
};

class SystemdServices final : public Services {
public:
    explicit SystemdServices(std::shared_ptr<const SystemdSource> systemd)
        : source(std::move(systemd)) {}

    win::ErrorCode OpenManager(std::uint32_t, std::unique_ptr<ServiceManager>& manager) override {
        // Access flags are not looked at; each call gives a new manager with its own empty unit
        // list.
        manager = std::make_unique<SystemdServiceManager>(source);
        return win::ERROR_SUCCESS;
    }

private:
    std::shared_ptr<const SystemdSource> source;
};

}  // namespace

std::shared_ptr<const SystemdSource> LiveSystemdSource(SystemFiles files) {
    return std::make_shared<LiveSource>(std::move(files));
}

std::unique_ptr<Services> MakeSystemdServices(std::shared_ptr<const SystemdSource> source) {
    return std::make_unique<SystemdServices>(std::move(source));
}

std::optional<std::uint32_t> ServiceStateFromShow(std::string_view text) {
    std::string_view loadState;
    std::string_view activeState;
    for (std::string_view line : TextLines(text)) {
        // 10 and 12 are the lengths of "LoadState=" and "ActiveState="; a later line of either
        // name replaces an earlier one.
        if (line.substr(0, 10) == "LoadState=") {
            loadState = line.substr(10);
        } else if (line.substr(0, 12) == "ActiveState=") {
            activeState = line.substr(12);
        }
    }
    // Any other load state, "masked" for one, still counts as an existing unit.
    if (loadState.empty() || loadState == "not-found") {
        return std::nullopt;
    }
    struct StateWord {
        std::string_view active;
        std::uint32_t state;
    };
    constexpr StateWord kStates[] = {
        {"active", win::SERVICE_RUNNING},           {"reloading", win::SERVICE_RUNNING},
        {"inactive", win::SERVICE_STOPPED},         {"failed", win::SERVICE_STOPPED},
        {"activating", win::SERVICE_START_PENDING}, {"deactivating", win::SERVICE_STOP_PENDING},
    };
    for (const StateWord& word : kStates) {
        if (activeState == word.active) {
            return word.state;
        }
    }
    // An ActiveState missing or not in the table gives 0, not none, so the unit still counts as
    // existing.
    return 0;
}

bool IsServiceUnitName(std::u16string_view name) {
    // A leading '-' would read as an option to systemctl.
    if (name.empty() || name.size() > kUnitNameLimit || name.front() == u'-') {
        return false;
    }
    for (char16_t c : name) {
        // Only ASCII is allowed, so the UTF-8 conversion in UnitName is character for character.
        bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u':' || c == u'-' || c == u'_' ||
                       c == u'.' || c == u'@' || c == u'\\';
        if (!allowed) {
            return false;
        }
    }
    return true;
}
