/*
 * Checks Win32_IRQResource as LoadLinuxClass builds it from /proc/interrupts and the per-line
 * records under /sys/kernel/irq. Lines turns each instance into a row of shown values. For every
 * instance it also checks the properties that are fixed or copy Name. The tests compare those rows
 * with fixture trees and, live, with the numbered labels of the running kernel's list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// IRQNumber, Name, TriggerType, Shareable and Availability of each line, shown.
Rows Lines(const WmiClass& irqs) {
    Rows shown;
    for (const WmiInstance& instance : irqs.instances) {
        EXPECT_EQ(ShowProperty(instance, u"Caption"), ShowProperty(instance, u"Name"));
        EXPECT_EQ(ShowProperty(instance, u"Description"), ShowProperty(instance, u"Name"));
        // Every line must report Hardware true and TriggerLevel NULL, whatever its input.
        EXPECT_EQ(ShowProperty(instance, u"Hardware"), "BOOL true");
        EXPECT_EQ(ShowProperty(instance, u"TriggerLevel"), "NULL");
        shown.push_back({ShowProperty(instance, u"IRQNumber"), ShowProperty(instance, u"Name"),
                         ShowProperty(instance, u"TriggerType"),
                         ShowProperty(instance, u"Shareable"),
                         ShowProperty(instance, u"Availability")});
    }
    return shown;
}

TEST(IRQResourceTest, InterruptLinesFromTheKernelsRecordsAndRows) {
    // The kernel's record of a line overrules what its row shows.
    TempTree overruled;
    overruled.Write("/proc/interrupts",
                    "           CPU0\n"
                    "  5:          1   IO-APIC   5-edge      parport0\n"
                    "  6:          1   IO-APIC   6-edge      floppy\n");
    // The record's level replaces the row's edge, and its two actions replace the single parport0
    // handler.
    overruled.Write("/sys/kernel/irq/5/type", "level\n");
    overruled.Write("/sys/kernel/irq/5/actions", "parport0,snd\n");
    // A record without a type keeps the row's trigger.
    overruled.Write("/sys/kernel/irq/6/actions", "\n");

    struct Case {
        const char* what;
        SystemFiles files;
        Rows lines;
    };
    // As the rows show, TriggerType is I4 4 for edge and 3 for level. In the overruled tree, IRQ
    // 5's two actions make Shareable true. IRQ 6's empty record leaves Shareable NULL and gives
    // Availability 3. The network fixture has no interrupt list, so no lines.
    const Case cases[] = {
        {"numbered rows only; named processor vectors left out",
         SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/interrupts"),
         {{"I4 0", "BSTR IRQ0", "I4 4", "NULL", "I4 4"},
          {"I4 9", "BSTR IRQ9", "I4 3", "NULL", "I4 4"},
          {"I4 16", "BSTR IRQ16", "I4 3", "BOOL true", "I4 4"},
          {"I4 24", "BSTR IRQ24", "I4 4", "NULL", "I4 4"},
          {"I4 27", "BSTR IRQ27", "I4 4", "NULL", "I4 3"},
          {"I4 40", "BSTR IRQ40", "I4 4", "NULL", "I4 4"}}},
        {"records overrule rows",
         overruled.Files(),
         {{"I4 5", "BSTR IRQ5", "I4 3", "BOOL true", "I4 4"},
          {"I4 6", "BSTR IRQ6", "I4 4", "NULL", "I4 3"}}},
        {"no interrupt list", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/network"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(LoadLinuxClass(u"Win32_IRQResource", c.files)), c.lines) << c.what;
    }
}

TEST(IRQResourceTest, LiveLinesAreTheNumberedRows) {
    // The row labels, read plainly: a number before the colon.
    std::ifstream list("/proc/interrupts");
    std::set<std::string> numbered;
    std::string line;
    while (std::getline(list, line)) {
        std::size_t colon = line.find(':');
        std::size_t start = line.find_first_not_of(' ');
        // Lines with no colon, such as the CPU header, or with nothing before it are skipped.
        if (colon == std::string::npos || start >= colon)
            continue;
        std::string label = line.substr(start, colon - start);
        // Only all-digit labels count, so rows like NMI or ERR are left out here as in the class.
        if (label.find_first_not_of("0123456789") == std::string::npos) {
            numbered.insert("I4 " + label);
        }
    }
    std::set<std::string> listed;
    for (const WmiInstance& instance :
         LoadLinuxClass(u"Win32_IRQResource", SystemFiles("/")).instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
        std::string number = ShowProperty(instance, u"IRQNumber");
        // The name is IRQ plus the number; substr(3) drops the "I4 " tag.
        EXPECT_EQ(ShowProperty(instance, u"Name"), "BSTR IRQ" + number.substr(3));
        listed.insert(number);
    }
    // Lines may come and go between the two reads only when drivers load; a test run loads none.
    EXPECT_EQ(listed, numbered);
}

}  // namespace
