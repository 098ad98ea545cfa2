#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/Report.h"

class Machine;
class ServiceManager;
class Xml_Maker_StraightThrough;

// The Restora section: which of Restora's services and drivers are installed, their state and
// versions, the filter drivers of the storage and input classes, Duravol, the logon component
// and the state of every fixed volume. Reads the machine only.
class Report2000 : public Report {
public:
    Report2000(Machine& machine, Xml_Maker_StraightThrough* writer);
    ~Report2000() override;

    // Whether one of the three services has an entry with a non-empty image path.
    bool IsServiceInstalled();
    // Writes the section's rows at the writer's level; false, writing nothing, when not ready.
    bool WriteSection() override;

    bool GetServiceInfo(std::u16string_view name, std::u16string& imagePath,
                        bool& markedForDeletion);
    bool GetDriverInfo(std::u16string_view name, std::u16string_view filePath,
                       bool& markedForDeletion);
    void ReportServiceStatus(std::u16string_view name);
    void ReportFilterDrivers();
    void ReportFilterClass(std::u16string_view classKey, std::u16string_view caption,
                           unsigned index);
    void ReportDuravol();
    void ReportLogonDll(std::u16string_view folder);
    void ReportVolumes();
    bool GetSealedDriveMask(std::uint32_t& mask);
    bool GetKeepVaultVolumes(std::uint32_t& mask);
    bool DeviceIoControlSystemVolume(std::uint32_t controlCode,
                                     const std::vector<std::uint8_t>& input,
                                     std::uint32_t outputCapacity,
                                     std::vector<std::uint8_t>& output, std::uint32_t& bytes);

private:
    Machine& m_machine;
    std::unique_ptr<ServiceManager> m_hServiceManager;
    // The device sets serve only as a readiness test.
    bool m_bVolumeSet = false;
    bool m_bDiskSet = false;
    std::u16string m_strFeatureName;
    // KeepVault volume to the path of its container file.
    std::map<std::u16string, std::u16string> m_mapKeepVaults;
    // The three service names, each with an empty value.
    std::map<std::u16string, std::u16string> m_mapServices;
    // Driver name to the path of its file.
    std::map<std::u16string, std::u16string> m_mapDrivers;
    // The folders of the services found (the base's first list) and the fixed drives (its
    // second).
    std::vector<std::u16string>& InstallFolders() { return *m_pFirstList; }
    std::vector<std::u16string>& FixedDrives() { return *m_pSecondList; }
};

// Writes the Restora%u elements: Restora's own section when a service is installed, then the
// administration section when its software is installed.
void ReportRestoraProducts(Machine& machine, Xml_Maker_StraightThrough& writer);
