#include "platform/linux/wmi/PciIdsDatabase.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace linux_wmi {

PciIdsDatabase::PciIdsDatabase(const SystemFiles& files) {
    // Debian keeps the database in /usr/share/misc, other distributions in /usr/share/hwdata.
    for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        int descriptor = open(files.Resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat info {};
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            void* mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                                MAP_PRIVATE, descriptor, 0);
            if (mapped != MAP_FAILED) {
                mapping = mapped;
                size = static_cast<std::size_t>(info.st_size);
            }
        }
        close(descriptor);
        if (mapping)
            return;
    }
}

PciIdsDatabase::~PciIdsDatabase() {
    if (mapping) {
        munmap(mapping, size);
    }
}

std::string_view PciIdsDatabase::Text() const {
    return mapping ? std::string_view(static_cast<const char*>(mapping), size) : std::string_view();
}

}  // namespace linux_wmi
