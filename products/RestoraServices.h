#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Machine;
class ServiceManager;
class Volumes;
class Xml_Maker_StraightThrough;

// What the Restora and administration sections share: their readiness test on the drives, the
// service entries they read, and the group they write for each service found.

// Product versions are shown with at most this many characters.
inline constexpr std::size_t kServiceVersionCharacters = 13;

// The drive letter and colon of every fixed drive ("C:"), in the order the system lists them;
// false when the drive strings cannot be read.
bool ListFixedDrives(Volumes& volumes, std::vector<std::u16string>& fixedDrives);

// The service's entry under HKLM\SYSTEM\CurrentControlSet\Services: false when it does not
// open, or its ImagePath is not REG_EXPAND_SZ or cannot be expanded; true with the expanded
// path (empty when there is no ImagePath) and whether a non-zero DeleteFlag marks it for
// deletion.
bool GetServiceInfo(Machine& machine, std::u16string_view name, std::u16string& imagePath,
                    bool& markedForDeletion);

// Whether the service's entry holds a non-zero DeleteFlag (false when it has none).
bool IsMarkedForDeletion(Machine& machine, std::u16string_view name);

// The words of a service's state as the service manager answers the interrogate control.
std::u16string ServiceStateWords(ServiceManager* manager, std::u16string_view name);

// Row `Status`: "Service Status" and "The service, NAME, WORDS.".
void ReportServiceStatus(Xml_Maker_StraightThrough& writer, ServiceManager* manager,
                         std::u16string_view name);

// The group of one service found, numbered `index`: its path, its deletion mark, its status
// and the product version of its image file.
void WriteServiceGroup(Xml_Maker_StraightThrough& writer, Machine& machine, ServiceManager* manager,
                       std::size_t index, std::u16string_view name, std::u16string_view imagePath,
                       bool markedForDeletion);

// The group of each service of `names` that has an entry, numbered in the order found; the
// folder of each one's image path, when it has one, is handed to `folderFound`.
void WriteServiceGroups(
    Xml_Maker_StraightThrough& writer, Machine& machine, ServiceManager* manager,
    std::span<const std::u16string_view> names,
    const std::function<void(std::u16string_view name, std::u16string folder)>& folderFound);

// The product version text of a file (at most 13 characters), or "Not available!!".
std::u16string ProductVersionText(Machine& machine, std::u16string_view filePath);

// The folder of an image path, up to and including its last backslash, or without one its last
// forward slash; empty when it has neither.
std::u16string FolderOfImagePath(std::u16string_view imagePath);
