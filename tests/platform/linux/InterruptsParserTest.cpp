/*
 * Checks the /proc/interrupts row reader and the two readers of per-line kernel records.
 * ParseInterrupts must return only the numbered rows, in order, each with its trigger and handler
 * list. ParseIrqTriggerType and ParseIrqActions read the type and actions records.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/parsers/InterruptsParser.h"

namespace {

using Actions = std::optional<std::vector<std::string>>;

// Expected results are parallel lists, one entry per returned row in order: number, trigger and
// handlers.
struct RowCase {
    const char* what;
    std::string_view text;
    std::vector<std::uint32_t> irqs;
    std::vector<std::optional<IrqTrigger>> triggers;
    std::vector<Actions> actions;
};

TEST(InterruptsParserTest, ReadsNumberedRows) {
    // A fasteoi or level flow reads as level, and the older joined IO-APIC-edge form still gives
    // the trigger. Handlers split on ", " and keep their inner colons. A row without handlers
    // gives an empty list, but a flow with no trigger, like -event, leaves trigger and handlers
    // unknown. Without a header, every leading number is taken as a count.
    const RowCase cases[] = {
        {"current layout, named rows left out",
         "           CPU0       CPU1\n"
         "  0:         44          0   IO-APIC   2-edge      timer\n"
         " 16:        120         33   IO-APIC  16-fasteoi   ehci_hcd:usb1, snd_hda_intel:card0\n"
         " 40:       2866          0 PCI-MSIX-0000:00:04.0   1-edge      virtio3-rx\n"
         "NMI:          0          0   Non-maskable interrupts\n"
         "ERR:          0\n",
         {0, 16, 40},
         {IrqTrigger::Edge, IrqTrigger::Level, IrqTrigger::Edge},
         {std::vector<std::string>{"timer"},
          std::vector<std::string>{"ehci_hcd:usb1", "snd_hda_intel:card0"},
          std::vector<std::string>{"virtio3-rx"}}},
        {"older kernels join the chip and the trigger",
         "           CPU0\n"
         "  1:          9   IO-APIC-edge      i8042\n"
         "  9:          0   IO-APIC-fasteoi   acpi\n",
         {1, 9},
         {IrqTrigger::Edge, IrqTrigger::Level},
         {std::vector<std::string>{"i8042"}, std::vector<std::string>{"acpi"}}},
        {"a line without handlers, and one with a level flow",
         "           CPU0\n"
         " 27:          0  IO-APIC   7-edge\n"
         " 30:          5  GICv3  30-level   arch_timer\n",
         {27, 30},
         {IrqTrigger::Edge, IrqTrigger::Level},
         {std::vector<std::string>{}, std::vector<std::string>{"arch_timer"}}},
        {"no trigger column: handlers unknown",
         "           CPU0\n"
         " 50:          3   xen-dyn    -event     xenbus\n",
         {50},
         {std::nullopt},
         {std::nullopt}},
        {"no header: every leading number is a count",
         " 24:    1    0    7  IO-APIC   5-edge   ACPI:Ged\n",
         {24},
         {IrqTrigger::Edge},
         {std::vector<std::string>{"ACPI:Ged"}}},
        {"empty", "", {}, {}, {}},
    };
    for (const RowCase& c : cases) {
        std::vector<InterruptRow> rows = ParseInterrupts(c.text);
        ASSERT_EQ(rows.size(), c.irqs.size()) << c.what;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].irq, c.irqs[i]) << c.what;
            EXPECT_EQ(rows[i].trigger, c.triggers[i]) << c.what << " irq " << rows[i].irq;
            EXPECT_EQ(rows[i].actions, c.actions[i]) << c.what << " irq " << rows[i].irq;
        }
    }
}

TEST(InterruptsParserTest, ReadsTheKernelsIrqRecords) {
    struct TypeCase {
        std::string_view text;
        std::optional<IrqTrigger> trigger;
    };
    const TypeCase types[] = {
        {"edge\n", IrqTrigger::Edge}, {"level\n", IrqTrigger::Level}, {"edge", IrqTrigger::Edge},
        {"\n", std::nullopt},         {"fasteoi\n", std::nullopt},
    };
    // Only edge and level are known, with or without a trailing newline; fasteoi or an empty
    // record gives nullopt.
    for (const TypeCase& c : types) {
        EXPECT_EQ(ParseIrqTriggerType(c.text), c.trigger) << c.text;
    }

    struct ActionsCase {
        std::string_view text;
        std::vector<std::string> actions;
    };
    const ActionsCase actions[] = {
        {"ACPI:Ged\n", {"ACPI:Ged"}},
        {"ehci_hcd:usb1,snd_hda_intel:card0\n", {"ehci_hcd:usb1", "snd_hda_intel:card0"}},
        {"\n", {}},
        {"", {}},
    };
    // Actions are split on bare commas, the trailing newline is dropped, and an empty or blank
    // record gives no actions.
    for (const ActionsCase& c : actions) {
        EXPECT_EQ(ParseIrqActions(c.text), c.actions) << c.text;
    }
}

}  // namespace
