#pragma once

#include <cstddef>
#include <string_view>

#include "platform/linux/SystemFiles.h"

namespace linux_wmi {

// The PCI ID database's text (over a megabyte), mapped into memory rather than copied: a few
// look-ups touch only the pages they search, which costs far less than reading it all. Empty
// when the machine has no database.
class PciIdsDatabase {
public:
    explicit PciIdsDatabase(const SystemFiles& files);
    ~PciIdsDatabase();
    PciIdsDatabase(const PciIdsDatabase&) = delete;
    PciIdsDatabase& operator=(const PciIdsDatabase&) = delete;

    std::string_view Text() const;

private:
    void* mapping = nullptr;
    std::size_t size = 0;
};

}  // namespace linux_wmi
