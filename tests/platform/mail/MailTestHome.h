#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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
