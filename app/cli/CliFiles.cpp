#include "app/cli/CliFiles.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/cli/CliMessageUi.h"
#include "files/ReportFiles.h"
#include "report/TextEncoding.h"

namespace {

CliError FileError(const std::string& what, const std::string& path, int error) {
    return CliError{what + " '" + path + "': " + std::strerror(error)};
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsReportFilePath(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".qvr";
}

ReadResult ReadAnyReport(const std::string& path) {
    if (!IsReportFilePath(path)) {
        return ReadReportTextFile(path);
    }
    ReadResult result;
    ReportFiles files(result.text);
    CliMessageUi messages;
    if (!files.ReadReportFile(path)) {
        // The program's own message says what went wrong; where it shows none, say it here.
        result.error = CliError{messages.Unsaid(files.LastFailure())};
    }
    return result;
}

ReadResult ReadReportTextFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return {{}, FileError("cannot read", path, errno)};
    }
    if (S_ISDIR(info.st_mode)) {
        return {{}, FileError("cannot read", path, EISDIR)};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {{}, FileError("cannot read", path, errno)};
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        return {{}, FileError("cannot read", path, errno)};
    }
    std::optional<DecodedText> decoded = DecodeText(bytes.str());
    if (!decoded) {
        return {{}, CliError{"cannot read '" + path + "': it is neither UTF-8 nor UTF-16 text"}};
    }
    return {std::move(decoded->text), std::nullopt};
}

std::optional<CliError> WriteOutputFile(const std::string& path, const std::string& bytes,
                                        const std::string& inputPath) {
    if (IsSameFile(path, inputPath)) {
        return CliError{"will not write over the input file '" + inputPath + "'"};
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return FileError("cannot write", path, errno);
    }
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        return FileError("cannot write", path, errno);
    }
    return std::nullopt;
}
