#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collect/Report.h"

class Machine;
class ServiceManager;
class Xml_Maker_StraightThrough;

// The administration section: Restora's console services and its configuration administrator
// edition. Reads the machine only.
class ReportAdmin : public Report {
public:
    ReportAdmin(Machine& machine, Xml_Maker_StraightThrough* writer);
    ~ReportAdmin() override;

    // Whether a console service with an image path or an edition with an install directory is
    // installed; sets the two flags below. False when not ready.
    bool IsAdminInstalled();
    bool IsServiceFound() const { return m_bServiceFound; }
    bool IsInstallDirectoryFound() const { return m_bInstallDirectoryFound; }

    // Writes the section's rows at the writer's level; false, writing nothing, when not ready.
    bool WriteSection() override;

    bool GetServiceInfo(std::u16string_view name, std::u16string& imagePath,
                        bool& markedForDeletion);
    void ReportServiceStatus(std::u16string_view name);
    // Fills the folders map with the last edition found: "Product name", "Version" and
    // "Install Directory".
    void ReportConfigurationAdministrators();

private:
    Machine& m_machine;
    bool m_bServiceFound = false;
    bool m_bInstallDirectoryFound = false;
    std::unique_ptr<ServiceManager> m_hServiceManager;
    // Service name to install folder while the services are written; then the configuration
    // administrator's data.
    std::map<std::u16string, std::u16string> m_mapFolders;
    // The three console service names, each with an empty value.
    std::map<std::u16string, std::u16string> m_mapServices;
    // The fixed drives (the base's first list); only whether they could be listed matters.
    std::vector<std::u16string>& FixedDrives() { return *m_pFirstList; }
};
