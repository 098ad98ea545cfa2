/*
 * Reads /proc/interrupts into one row per numbered interrupt. The header line gives the number of
 * per-processor count columns, and those counts are skipped. The first word with a recognised flow
 * handler sets the trigger, and what follows it is split into action names. ParseIrqTriggerType
 * and ParseIrqActions read the one-line sysfs forms of those two values.
 */
#include "platform/linux/parsers/InterruptsParser.h"

#include "base/NumberText.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"

namespace {

bool IsNumber(std::string_view word) {
    // Digits only, so labels such as "NMI" or "LOC" and signed numbers fail.
    return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// The trigger column reads "5-edge", "524288-edge", "IO-APIC-fasteoi" (older kernels join the
// chip name and the flow handler), "fasteoi" meaning level-triggered.
std::optional<IrqTrigger> TriggerOfWord(std::string_view word) {
    // Only the part after the last dash counts: "IO-APIC-fasteoi" is level, "5-edge" is edge, and
    // "PCI-MSI" is none.
    std::size_t dash = word.rfind('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view flow = word.substr(dash + 1);
    if (flow == "edge")
        return IrqTrigger::Edge;
    if (flow == "level" || flow == "fasteoi")
        return IrqTrigger::Level;
    return std::nullopt;
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> items;
    while (!text.empty()) {
        std::size_t end = text.find(separator);
        // Items are trimmed and empty ones dropped: "ahci, ,eth0" gives "ahci" and "eth0".
        std::string_view item = TrimBlanks(text.substr(0, end));
        if (!item.empty()) {
            items.emplace_back(item);
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return items;
}

}  // namespace

std::vector<InterruptRow> ParseInterrupts(std::string_view text) {
    std::vector<InterruptRow> rows;
    std::size_t processors = 0;
    bool header = true;
    for (std::string_view line : TextLines(text)) {
        if (header) {
            // "           CPU0       CPU1": one count column per processor.
            header = false;
            std::string_view rest = line;
            // Only the first line is tried as a header; when it has no CPU words, it is read below
            // as an ordinary line.
            while (TakeWord(rest, kAllBlanks).starts_with("CPU"))
                ++processors;
            if (processors > 0)
                continue;
        }

        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view label = TrimBlanks(line.substr(0, colon));
        InterruptRow row;
        // Rows whose label is not a plain number are left out.
        if (!IsNumber(label) || !ParseNumber(label, row.irq)) {
            continue;
        }

        std::string_view rest = line.substr(colon + 1);
        // Skip the counts: one per processor, or every leading number when there was no header.
        for (std::size_t counted = 0; processors == 0 || counted < processors; ++counted) {
            // Probing a copy leaves a non-numeric word in rest for the trigger search.
            std::string_view probe = rest;
            if (!IsNumber(TakeWord(probe, kAllBlanks)))
                break;
            rest = probe;
        }
        while (!TrimBlanks(rest).empty()) {
            std::string_view word = TakeWord(rest, kAllBlanks);
            // With two processors, "12 34 IO-APIC 2-edge timer" skips 12 and 34, passes over
            // "IO-APIC", takes edge from "2-edge" and gives the actions ["timer"].
            if (std::optional<IrqTrigger> trigger = TriggerOfWord(word)) {
                row.trigger = trigger;
                row.actions = SplitList(rest, ',');
                break;
            }
        }
        // A row is kept even when no trigger word was found; it then has no trigger and no
        // actions.
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<IrqTrigger> ParseIrqTriggerType(std::string_view text) {
    // Only the first line is read, and only the exact words edge and level are accepted; "fasteoi"
    // is not.
    std::string_view word = TrimBlanks(LineAt(text, 0));
    if (word == "edge")
        return IrqTrigger::Edge;
    if (word == "level")
        return IrqTrigger::Level;
    return std::nullopt;
}

std::vector<std::string> ParseIrqActions(std::string_view text) {
    return SplitList(LineAt(text, 0), ',');
}
