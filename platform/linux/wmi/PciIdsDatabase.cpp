#include "platform/linux/wmi/PciIdsDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "base/FileAccess.h"
#include "platform/linux/DescriptorLines.h"
#include "platform/linux/parsers/PciIdsParser.h"
#include "platform/linux/wmi/PciFunctions.h"
#include "platform/posix/FileDescriptor.h"

namespace linux_wmi {

namespace {

// No line of the database comes near this; a longer one is cut here.
constexpr std::size_t kLineLimit = 4096;
// Far above the size of any database; the rest of a larger file is not read.
constexpr std::size_t kDatabaseLimit = 64 * 1024 * 1024;

// Folders behind a PCI function nest no deeper than this on any machine.
constexpr int kBridgeDepth = 16;

bool IsPciAddress(std::string_view name) {
    return name.size() == 12 && name[4] == ':' && name[7] == ':' && name[10] == '.';
}

void Want(PciIdsWanted& wanted, const PciFunction& function) {
    wanted.vendors.insert(function.vendor);
    wanted.devices.insert(static_cast<std::uint32_t>(function.vendor) << 16 | function.device);
    wanted.classes.insert(static_cast<std::uint8_t>(function.classCode >> 16));
    wanted.subclasses.insert(function.ClassAndSubclass());
}

// The functions in the folders below `folder` named by a PCI address, and those behind them.
void WantFunctionsBelow(const SystemFiles& files, const std::string& folder, int depth,
                        std::unordered_set<std::string>& seen, PciIdsWanted& wanted) {
    if (depth > kBridgeDepth) {
        return;
    }
    for (const std::string& name : files.List(folder)) {
        if (!IsPciAddress(name)) {
            continue;
        }
        std::string path = file_access::JoinPath(folder, name);
        if (seen.insert(name).second) {
            if (std::optional<PciFunction> function = ReadPciFunction(files, path, name)) {
                Want(wanted, *function);
            }
        }
        WantFunctionsBelow(files, path, depth + 1, seen, wanted);
    }
}

// The numbers of the machine's PCI functions: those the bus lists, and any other found in the
// device tree below the host bridges (pci0000:00, ...), where a disk or an adapter names its
// function.
PciIdsWanted WantedNumbers(const SystemFiles& files) {
    PciIdsWanted wanted;
    std::unordered_set<std::string> seen;
    for (const PciFunction& function : ReadPciFunctions(files)) {
        seen.insert(function.address);
        Want(wanted, function);
    }
    for (const std::string& name : files.List("/sys/devices")) {
        if (name.starts_with("pci")) {
            WantFunctionsBelow(files, "/sys/devices/" + name, 0, seen, wanted);
        }
    }
    return wanted;
}

// Hands each line of the file to the filter; false when it cannot be read to its end.
bool FilterLines(int descriptor, PciIdsFilter& filter) {
    return ReadDescriptorLines(descriptor, kLineLimit, kDatabaseLimit,
                               [&](std::string_view line, std::uint64_t, bool, bool ended) {
                                   if (ended || !line.empty()) {
                                       filter.AddLine(line);
                                   }
                               });
}

// The database file read last, as the file system identifies that version of it, and the
// numbers asked about: several classes of one scan ask for the same lines, and each filtering
// reads the whole megabyte.
struct FilteredDatabase {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    PciIdsWanted wanted;
    std::string text;

    bool IsOf(const std::string& otherPath, const struct stat& info,
              const PciIdsWanted& otherWanted) const {
        return path == otherPath && device == info.st_dev && inode == info.st_ino &&
               size == info.st_size && modified.tv_sec == info.st_mtim.tv_sec &&
               modified.tv_nsec == info.st_mtim.tv_nsec && wanted == otherWanted;
    }
};

std::mutex lastFilteredMutex;
std::optional<FilteredDatabase> lastFiltered;

}  // namespace

PciIdsDatabase::PciIdsDatabase(const SystemFiles& files) {
    // Debian keeps the database in /usr/share/misc, other distributions in /usr/share/hwdata.
    for (const char* name : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
        std::string path = files.Resolve(name);
        FileDescriptor database(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat info {};
        if (!database || fstat(database.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size <= 0) {
            continue;
        }
        PciIdsWanted wanted = WantedNumbers(files);
        std::lock_guard<std::mutex> lock(lastFilteredMutex);
        if (lastFiltered && lastFiltered->IsOf(path, info, wanted)) {
            text = lastFiltered->text;
            return;
        }
        PciIdsFilter filter(wanted);
        if (FilterLines(database.Get(), filter)) {
            text = filter.Kept();
            lastFiltered =
                FilteredDatabase{path,         info.st_dev,       info.st_ino, info.st_size,
                                 info.st_mtim, std::move(wanted), text};
        }
        return;
    }
}

}  // namespace linux_wmi
