#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The smallest report the send flow takes: a format-2 header holding the values it changes.
inline const std::u16string kHeaderOnlyReport =
    u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n"
    u"\t\t<ForSupport Value=\"False\"/>\r\n\t\t<TrackingID Value=\"(N/A)\"/>\r\n"
    u"\t\t<Contact_Name Value=\"(N/A)\"/>\r\n\t\t<Phone Value=\"(N/A)\"/>\r\n"
    u"\t\t<Email Value=\"(N/A)\"/>\r\n\t\t<QVR_Version Value=\"2\"/>\r\n\t</Report>\r\n</_>\r\n";

// A home, configuration and data folder of a test's own, set in HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME while the object lives; the variables are put back and the folders removed
// afterwards.
class MailTestHome {
public:
    MailTestHome();
    ~MailTestHome();
    MailTestHome(const MailTestHome&) = delete;
    MailTestHome& operator=(const MailTestHome&) = delete;

    const std::filesystem::path& Root() const { return root; }
    std::filesystem::path Home() const { return root / "home"; }
    std::filesystem::path ReportsFolder() const;

    // Writes quorvane/mail.ini in the configuration folder.
    void WriteMailConfig(std::string_view text) const;
    // Writes ~/.netrc with `mode`.
    void WriteNetrc(std::string_view text, mode_t mode) const;

private:
    static constexpr std::array<const char*, 3> kVariables = {"HOME", "XDG_CONFIG_HOME",
                                                              "XDG_DATA_HOME"};
    std::filesystem::path root;
    std::array<std::optional<std::string>, 3> saved;
};

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFileBytes(const std::filesystem::path& path);
