#pragma once

#include <string>
#include <string_view>

#include "platform/linux/SystemFiles.h"

namespace linux_wmi {

// The part of the PCI ID database (over a megabyte) that this machine's PCI functions need: the
// lines of their vendors, devices, classes and subclasses, in the database's own layout, so the
// lookups of PciIdsParser.h answer every question about those functions as they would on the
// whole database. The database is read line by line and only those lines are kept. Empty when
// the machine has no database.
class PciIdsDatabase {
public:
    explicit PciIdsDatabase(const SystemFiles& files);

    std::string_view Text() const { return text; }

private:
    std::string text;
};

}  // namespace linux_wmi
