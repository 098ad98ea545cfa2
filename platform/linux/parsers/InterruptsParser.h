#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class IrqTrigger { Edge, Level };

// One numbered row of /proc/interrupts ("  24:   1   0  IO-APIC   5-edge   ACPI:Ged").
struct InterruptRow {
    std::uint32_t irq = 0;
    std::optional<IrqTrigger> trigger;
    // The handlers after the trigger column; none when the row has no trigger column to find
    // them after.
    std::optional<std::vector<std::string>> actions;
};

// The numbered rows; the named ones (NMI, LOC, ...) are processor vectors, not interrupt lines,
// and are left out.
std::vector<InterruptRow> ParseInterrupts(std::string_view text);

// /sys/kernel/irq/<n>/type: "edge" or "level".
std::optional<IrqTrigger> ParseIrqTriggerType(std::string_view text);
// /sys/kernel/irq/<n>/actions: handler names separated by commas; empty when none.
std::vector<std::string> ParseIrqActions(std::string_view text);
