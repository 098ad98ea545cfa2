#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/SystemFiles.h"
#include "platform/services/Services.h"

// The service control manager on Linux: the service units systemd knows, read-only. Where
// systemd does not manage the machine (a container, an init without it) the manager opens and
// knows no service.

// Where the answers come from: systemctl on this machine, canned answers in tests.
class SystemdSource {
public:
    virtual ~SystemdSource() = default;
    // Whether systemd manages this machine.
    virtual bool Running() const = 0;
    // What systemctl writes for these arguments; none when it cannot be run or fails.
    virtual std::optional<std::string> Systemctl(
        const std::vector<std::string>& arguments) const = 0;
};

// systemctl run without a shell, each call bounded in time and output; systemd runs when
// /run/systemd/system exists below the root of `files`, as its own libraries test it.
std::shared_ptr<const SystemdSource> LiveSystemdSource(SystemFiles files);

std::unique_ptr<Services> MakeSystemdServices(std::shared_ptr<const SystemdSource> source);

// A unit's state from `systemctl show --property=LoadState,ActiveState` output as a service
// state (SERVICE_RUNNING ...); none when the unit is not found. An active state that has no
// counterpart gives 0, which no caller takes for a known state.
std::optional<std::uint32_t> ServiceStateFromShow(std::string_view text);

// Whether `name` can name a service unit at all: the characters systemd allows in unit names,
// and not beginning with '-', so that it never reads as an option.
bool IsServiceUnitName(std::u16string_view name);
