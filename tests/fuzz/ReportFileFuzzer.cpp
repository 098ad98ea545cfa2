// Opens any bytes as a report file: nothing may crash, leak or read out of bounds; a file that
// opens must leave report text with "<?xml" and the version this program reads, and one that
// does not must leave the current report as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/CEncryptDecrypt.h"
#include "files/ReportFiles.h"
#include "files/ReportPassword.h"
#include "localisation/MessageUi.h"
#include "platform/locale/Locale.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

class SilentMessageUi : public MessageUi {
public:
    int ShowMessage(WindowHandle /*owner*/, const std::u16string& /*caption*/,
                    const std::u16string& /*text*/, unsigned /*style*/) override {
        return kAnswerOk;
    }
};

SilentMessageUi silentUi;
std::string scratchFolder;
std::string inputPath;
// Every report file starts with the same keystream, so XOR with it turns a file into its text
// and back; longer inputs are mutated as they are.
std::vector<std::uint8_t> keystream;

void RemoveScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder, ignored);
}

void ApplyKeystream(std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size && i < keystream.size(); ++i) {
        data[i] ^= keystream[i];
    }
}

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    char pattern[] = "/tmp/quorvane-report-file-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        Fail("cannot make a scratch folder");
    }
    scratchFolder = pattern;
    std::atexit(RemoveScratchFolder);
    // The key container goes to the scratch folder, not into the user's data folder.
    setenv("XDG_DATA_HOME", (scratchFolder + "/data").c_str(), 1);
    inputPath = scratchFolder + "/input.qvr";
    InstallMessageUi(&silentUi);
    // Opening a report shows its time with the locale module, which is otherwise let go after
    // each use; libFuzzer reads the coverage of every module it has seen loaded, and one
    // unmapped under it crashes it. The hold is never released.
    static const locale_facts::LocaleDataHold* const localeData = new locale_facts::LocaleDataHold;
    (void)localeData;

    std::optional<std::string> password = ReportPasswordBytes();
    if (!password) {
        Fail("no ReportPassword setting: set QUORVANE_CONFIG");
    }
    keystream.assign(1 << 20, 0);
    CEncryptDecrypt crypt(kReportKeyContainer);
    if (!crypt.EncryptBuffer(keystream.data(), static_cast<std::uint32_t>(keystream.size()),
                             reinterpret_cast<const unsigned char*>(password->data()),
                             static_cast<std::uint32_t>(password->size()))) {
        Fail("cannot compute the keystream");
    }
    return 0;
}

// Most mutations work on the decrypted text, so that they reach the checks and the parser
// behind the decryption; the rest work on the raw bytes (signature, lengths).
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed) {
    if (seed % 4 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    ApplyKeystream(data, size);
    std::size_t mutated = LLVMFuzzerMutate(data, size, maxSize);
    ApplyKeystream(data, mutated);
    return mutated;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(inputPath.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        Fail("cannot write the input file");
    }

    const std::u16string before = u"the report shown before";
    std::u16string report = before;
    ReportFiles files(report);
    if (files.ReadReportFile(inputPath)) {
        if (report.find(u"<?xml") == std::u16string::npos) {
            Fail("an opened report has no XML declaration");
        }
        if (!ReportFiles::HasSupportedVersion(report)) {
            Fail("an opened report does not have a supported version");
        }
    } else if (report != before) {
        Fail("a failed open changed the current report");
    }
    return 0;
}
