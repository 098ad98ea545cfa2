/*
 * Builds the Win32_IRQResource class with one row per interrupt line listed in /proc/interrupts.
 * ReadIrqs parses the rows, then lets the kernel's per-IRQ sysfs files replace the trigger type
 * and handler list when they can be read. TriggerType, Shareable and Availability map these facts
 * to WMI codes, null where the data is unknown, and the property table feeds them to BuildClass.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/InterruptsParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"

using namespace linux_wmi;

namespace {

struct IrqFacts {
    std::uint32_t irq = 0;
    std::optional<IrqTrigger> trigger;
    std::optional<std::vector<std::string>> actions;  // the handlers; none when not known
};

// TriggerType values.
constexpr std::uint16_t kLevel = 3;
constexpr std::uint16_t kEdge = 4;
// Availability values.
constexpr std::uint16_t kAvailable = 3;
constexpr std::uint16_t kInUse = 4;

std::vector<IrqFacts> ReadIrqs(const SystemFiles& files) {
    std::optional<std::string> interrupts = files.ReadText("/proc/interrupts");
    // Without /proc/interrupts the class has no rows at all.
    if (!interrupts) {
        return {};
    }
    std::vector<IrqFacts> irqs;
    for (const InterruptRow& row : ParseInterrupts(*interrupts)) {
        IrqFacts facts;
        facts.irq = row.irq;
        facts.trigger = row.trigger;
        facts.actions = row.actions;
        // The kernel's own record of the line says it plainly; the row's columns are the
        // fallback for kernels without it.
        std::string folder = "/sys/kernel/irq/" + std::to_string(row.irq);
        if (std::optional<std::string> type = files.ReadText(folder + "/type")) {
            if (std::optional<IrqTrigger> trigger = ParseIrqTriggerType(*type)) {
                // The sysfs trigger replaces the row's trigger only when it parses; otherwise the
                // row's value stays.
                facts.trigger = trigger;
            }
        }
        if (std::optional<std::string> actions = files.ReadText(folder + "/actions")) {
            // A readable actions file replaces the row's handler list outright, even with an empty
            // list, which makes the line Available.
            facts.actions = ParseIrqActions(*actions);
        }
        irqs.push_back(std::move(facts));
    }
    return irqs;
}

std::string IrqName(const IrqFacts& facts) {
    return "IRQ" + std::to_string(facts.irq);
}

std::optional<std::uint16_t> TriggerType(const IrqFacts& facts) {
    if (!facts.trigger) {
        return std::nullopt;
    }
    // Any trigger other than Level is reported as Edge.
    return *facts.trigger == IrqTrigger::Level ? kLevel : kEdge;
}

std::optional<bool> Shareable(const IrqFacts& facts) {
    // Handlers sharing the line show that it can be shared; one handler tells nothing.
    if (facts.actions && facts.actions->size() > 1) {
        return true;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> Availability(const IrqFacts& facts) {
    if (!facts.actions) {
        return std::nullopt;
    }
    // Unknown handlers give null, no handlers give Available (3), and one or more give In Use (4).
    return facts.actions->empty() ? kAvailable : kInUse;
}

// TriggerLevel is always null and Hardware always true; Name, Caption and Description all read
// "IRQ" and the number, such as IRQ16.
constexpr PropertyDeclaration<IrqFacts> kIrqResourceProperties[] = {
    {u"IRQNumber", win::CIM_UINT32, [](const IrqFacts& f) { return Uint32OrNull(f.irq); }},
    {u"Name", win::CIM_STRING, [](const IrqFacts& f) { return Text(IrqName(f)); }},
    {u"Caption", win::CIM_STRING, [](const IrqFacts& f) { return Text(IrqName(f)); }},
    {u"Description", win::CIM_STRING, [](const IrqFacts& f) { return Text(IrqName(f)); }},
    {u"Hardware", win::CIM_BOOLEAN, [](const IrqFacts&) { return Variant::Bool(true); }},
    {u"TriggerType", win::CIM_UINT16,
     [](const IrqFacts& f) { return Uint16OrNull(TriggerType(f)); }},
    {u"TriggerLevel", win::CIM_UINT16, [](const IrqFacts&) { return Variant::Null(); }},
    {u"Shareable", win::CIM_BOOLEAN, [](const IrqFacts& f) { return BoolOrNull(Shareable(f)); }},
    {u"Availability", win::CIM_UINT16,
     [](const IrqFacts& f) { return Uint16OrNull(Availability(f)); }},
};

}  // namespace

WmiClass LoadWin32_IRQResource(const SystemFiles& files) {
    return BuildClass<IrqFacts>(ReadIrqs(files), kIrqResourceProperties);
}
