// Reading and writing report text of 1, 10 and 50 MB, and a general XML parser reading the very
// same text, so that a slowdown in our reader or writer shows up next to a fixed yardstick.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/TextEncoding.h"
#include "collect/CThreadData.h"
#include "collect/ReportHeader.h"
#include "collect/ReportVocabulary.h"
#include "report/NXmlParser.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// Fixed, so every run measures the same texts.
constexpr std::uint32_t kSeed = 20260212;

// One kind of section as a scan writes it: its class name and the properties of each record.
struct ClassShape {
    std::u16string_view className;
    std::vector<std::u16string_view> properties;
    std::vector<std::u16string_view> arrayProperties;
};

const std::vector<ClassShape>& ClassShapes() {
    static const std::vector<ClassShape> shapes = {
        {u"Computer System",
         {u"Manufacturer", u"Model", u"Domain", u"TotalPhysicalMemory", u"SystemType", u"UserName"},
         {u"Roles"}},
        {u"Operating System",
         {u"Caption", u"Version", u"BuildNumber", u"InstallDate", u"SystemDirectory",
          u"WindowsDirectory", u"Locale", u"RegisteredUser", u"Organization"},
         {u"MUILanguages"}},
        {u"Logical Disk",
         {u"DeviceID", u"FileSystem", u"VolumeName", u"Size", u"FreeSpace", u"VolumeSerialNumber"},
         {}},
        {u"Network Adapter Configuration",
         {u"Description", u"MACAddress", u"DHCPEnabled", u"ServiceName", u"DNSDomain"},
         {u"IPAddress", u"IPSubnet", u"DefaultIPGateway", u"DNSServerSearchOrder"}},
        {u"Printer",
         {u"DriverName", u"PortName", u"Location", u"Comment", u"ShareName"},
         {u"PrinterPaperNames"}},
        {u"Service",
         {u"DisplayName", u"PathName", u"StartMode", u"State", u"StartName", u"Description"},
         {}},
        {u"Process",
         {u"ExecutablePath", u"CommandLine", u"ProcessId", u"ThreadCount", u"WorkingSetSize"},
         {}},
        {u"Installed Font", {u"FileName", u"Directory", u"Family", u"Style"}, {}},
        {u"Startup Command", {u"Command", u"Location", u"User"}, {}},
        {u"Sound Device", {u"Manufacturer", u"Status", u"DeviceID", u"PNPDeviceID"}, {}},
    };
    return shapes;
}

constexpr std::u16string_view kWords[] = {
    u"Standard",  u"Controller", u"Generic",   u"Adapter",  u"Microcode", u"Display",
    u"Audio",     u"Network",    u"Storage",   u"Volume",   u"Service",   u"Host",
    u"Bridge",    u"Root",       u"Port",      u"Hub",      u"Keyboard",  u"Mouse",
    u"Print",     u"Spooler",    u"Update",    u"Helper",   u"Runtime",   u"Library",
    u"Framework", u"Redistrib",  u"Driver",    u"Package",  u"Enhanced",  u"Virtual",
    u"Wireless",  u"Ethernet",   u"Bluetooth", u"Firmware", u"Security",  u"Platform",
};

// Values that need references when written: markup characters, and text outside ASCII.
constexpr std::u16string_view kMarkedValues[] = {
    u"Tom & Jerry <Tools>", u"Say \"hello\" & 'bye'", u"a < b && c > d",
    u"R&D <Lab> \"North\"", u"O'Neil & Sons",
};
constexpr std::u16string_view kForeignValues[] = {
    u"Caf\u00E9 Cr\u00E8me",
    u"Gr\u00F6\u00DFe und Stra\u00DFe",
    u"\u00C9quipe r\u00E9seau",
    u"\u65E5\u672C\u8A9E\u30AD\u30FC\u30DC\u30FC\u30C9",
    u"\u4E2D\u6587(\u7B80\u4F53) \u8F93\u5165\u6CD5",
    u"\uD55C\uAD6D\uC5B4 \uD504\uB9B0\uD130",
};

constexpr std::u16string_view kApplicationValueNames[] = {
    u"DisplayName",  u"DisplayVersion",  u"Publisher",     u"InstallLocation",
    u"InstallDate",  u"UninstallString", u"EstimatedSize", u"HelpLink",
    u"URLInfoAbout", u"InstallSource",   u"Comments",      u"Language",
};

// Writes a report of a given number of sections. The random stream is consumed in section
// order, so a report of N sections starts with the same N sections whatever the total.
class ReportGenerator {
public:
    std::u16string Write(std::size_t sectionCount) {
        random.seed(kSeed);
        Xml_Maker_StraightThrough writer;
        CThreadData header;
        header.strWorkstation = u"build-host.example.net";
        header.strReportTime = u"Dec 12, 2026 09:15 PM";
        header.strVersion = vocab::ReportFormatVersion;
        WriteReportHeader(header, writer);

        writer.AddAttribute(vocab::AvailMem, u"24031");
        writer.AddAttribute(vocab::DateTime, u"31245120 -1502363648");
        writer.AddElement(vocab::Machine);
        writer.StepDown();
        for (std::size_t i = 0; i < sectionCount; ++i) {
            // About one section in eight lists installed applications, as real reports do.
            if (Pick(8) == 0) {
                WriteApplications(writer);
            } else {
                WriteClass(writer, ClassShapes()[Pick(ClassShapes().size())]);
            }
        }
        writer.StepUp();
        return writer.WriteDocument();
    }

private:
    std::size_t Pick(std::size_t count) { return random() % count; }

    void WriteClass(Xml_Maker_StraightThrough& writer, const ClassShape& shape) {
        writer.AddAttribute(std::u16string(vocab::ClassName), std::u16string(shape.className));
        writer.AddElement(vocab::Class);
        writer.StepDown();
        std::size_t records = 1 + Pick(40);
        for (std::size_t r = 0; r < records; ++r) {
            writer.AddAttribute(std::u16string(vocab::Name), Value());
            writer.AddElement(vocab::pseudo_Asset);
            writer.StepDown();
            for (std::u16string_view property : shape.properties) {
                writer.AddAttribute(std::u16string(vocab::Value), Value());
                writer.AddElement(std::u16string(property));
            }
            for (std::u16string_view property : shape.arrayProperties) {
                writer.AddAttribute(vocab::Type, vocab::TypeArray);
                writer.AddElement(std::u16string(property));
                writer.StepDown();
                std::size_t items = 1 + Pick(6);
                for (std::size_t i = 0; i < items; ++i) {
                    writer.AddAttribute(std::u16string(vocab::Value), Value());
                    writer.AddElement(vocab::Item);
                }
                writer.StepUp();
            }
            writer.StepUp();
        }
        writer.StepUp();
    }

    void WriteApplications(Xml_Maker_StraightThrough& writer) {
        writer.AddAttribute(vocab::ClassName, vocab::ClassRegistryApplications);
        writer.AddAttribute(vocab::Path,
                            u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
        writer.AddElement(vocab::Class);
        writer.StepDown();
        std::size_t applications = 30 + Pick(120);
        for (std::size_t a = 0; a < applications; ++a) {
            writer.AddAttribute(std::u16string(vocab::Key), Pick(2) == 0 ? Guid() : Words(2));
            writer.AddElement(vocab::Application);
            writer.StepDown();
            std::size_t values = 4 + Pick(8);
            for (std::size_t v = 0; v < values; ++v) {
                writer.AddAttribute(std::u16string(vocab::Data), Value());
                writer.AddAttribute(std::u16string(vocab::Name),
                                    std::u16string(kApplicationValueNames[v]));
                writer.AddElement(vocab::Value);
            }
            writer.StepUp();
        }
        writer.StepUp();
    }

    // Mostly plain ASCII, with some markup characters, text outside ASCII and folder paths
    // ending in a backslash, roughly as often as a scan meets them.
    std::u16string Value() {
        std::size_t kind = Pick(100);
        if (kind < 40) {
            return Words(1 + Pick(4));
        }
        if (kind < 60) {
            return Number(1 + Pick(12));
        }
        if (kind < 68) {
            return Number(2) + u"." + Number(1) + u"." + Number(5) + u"." + Number(3);
        }
        if (kind < 74) {
            return Guid();
        }
        if (kind < 80) {
            return Folder() + u"\\";
        }
        if (kind < 85) {
            return Folder() + u"\\" + Words(1) + u".exe";
        }
        if (kind < 90) {
            return std::u16string(kMarkedValues[Pick(std::size(kMarkedValues))]);
        }
        return std::u16string(kForeignValues[Pick(std::size(kForeignValues))]) + u" " + Words(1);
    }

    std::u16string Words(std::size_t count) {
        std::u16string out;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) {
                out.push_back(u' ');
            }
            out.append(kWords[Pick(std::size(kWords))]);
        }
        return out;
    }

    std::u16string Number(std::size_t digits) {
        std::u16string out;
        for (std::size_t i = 0; i < digits; ++i) {
            out.push_back(static_cast<char16_t>(u'0' + Pick(10)));
        }
        return out;
    }

    std::u16string Guid() {
        static constexpr char16_t kHex[] = u"0123456789ABCDEF";
        std::u16string out = u"{";
        for (std::size_t group : {8, 4, 4, 4, 12}) {
            if (out.size() > 1) {
                out.push_back(u'-');
            }
            for (std::size_t i = 0; i < group; ++i) {
                out.push_back(kHex[Pick(16)]);
            }
        }
        out.push_back(u'}');
        return out;
    }

    std::u16string Folder() {
        std::u16string out = Pick(2) == 0 ? u"C:\\Program Files" : u"C:\\ProgramData";
        std::size_t depth = 1 + Pick(3);
        for (std::size_t i = 0; i < depth; ++i) {
            out.push_back(u'\\');
            out.append(Words(1 + Pick(2)));
        }
        return out;
    }

    std::mt19937 random;
};

// One report text in the forms the benchmarks read.
struct ReportText {
    std::u16string text;  // as the program holds it, starting with U+FEFF
    std::string utf16le;  // the same code units as stored in a file, mark included
    std::string utf8;     // the same text in UTF-8, without the mark
    std::size_t Bytes() const { return text.size() * sizeof(char16_t); }
};

// Built once per size and shared by the benchmarks; building it is not what they measure.
const ReportText& ReportOfMegabytes(int megabytes) {
    static std::map<int, std::unique_ptr<ReportText>> cache;
    std::unique_ptr<ReportText>& entry = cache[megabytes];
    if (!entry) {
        ReportGenerator generator;
        // A longer report only adds sections, so the number of sections for a size is found by
        // scaling from a first report. Sections differ in size (an application list is large),
        // hence a few rounds, keeping the closest; a small report may miss by a few percent.
        constexpr std::size_t kSampleSections = 200;
        const std::size_t target = static_cast<std::size_t>(megabytes) * kMegabyte;
        auto distance = [target](std::size_t bytes) {
            return bytes > target ? bytes - target : target - bytes;
        };
        std::size_t sections = kSampleSections;
        std::u16string best;
        for (int round = 0; round < 5; ++round) {
            std::u16string text = generator.Write(sections);
            std::size_t bytes = text.size() * sizeof(char16_t);
            if (best.empty() || distance(bytes) < distance(best.size() * sizeof(char16_t))) {
                best = std::move(text);
            }
            if (distance(best.size() * sizeof(char16_t)) <= target / 50) {
                break;
            }
            sections = std::max<std::size_t>(1, sections * target / bytes);
        }
        entry = std::make_unique<ReportText>();
        entry->text = std::move(best);
        entry->utf16le = EncodeUtf16LE(entry->text);
        entry->utf8 = Utf16ToUtf8(std::u16string_view(entry->text).substr(1));
    }
    return *entry;
}

double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(kMegabyte);
}

// Rates are given per byte of the UTF-16 report text in every benchmark, so that the MB/s of
// reading it in either encoding compare directly; input_MB is what the reader was handed.
void SetReportCounters(benchmark::State& state, const ReportText& report, std::size_t input) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(report.Bytes()));
    state.counters["text_MB"] = Megabytes(report.Bytes());
    state.counters["input_MB"] = Megabytes(input);
}

void BM_ParseReport(benchmark::State& state) {
    const ReportText& report = ReportOfMegabytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NXmlParser parser;
        benchmark::DoNotOptimize(parser.Parse(report.text));
    }
    SetReportCounters(state, report, report.Bytes());
}

void BM_WriteReport(benchmark::State& state) {
    const ReportText& report = ReportOfMegabytes(static_cast<int>(state.range(0)));
    NXmlParser parser;
    parser.Parse(report.text);
    if (!parser.GetDocumentElement()) {
        state.SkipWithError("the report text did not read as a document");
        return;
    }
    for (auto _ : state) {
        std::u16string written = parser.WriteDocument();
        benchmark::DoNotOptimize(written.data());
    }
    SetReportCounters(state, report, report.Bytes());
}

// No XML_PARSE_HUGE: its limits concern single names, values and nesting depth, and report
// text stays far below them at every size measured here.
void LibXml2Parse(benchmark::State& state, const ReportText& report, const std::string& input) {
    xmlInitParser();
    for (auto _ : state) {
        xmlDocPtr document = xmlReadMemory(input.data(), static_cast<int>(input.size()), nullptr,
                                           nullptr, XML_PARSE_NONET);
        if (!document) {
            state.SkipWithError("libxml2 did not accept the report text");
            break;
        }
        xmlFreeDoc(document);
    }
    SetReportCounters(state, report, input.size());
}

void BM_LibXml2ParseUtf16(benchmark::State& state) {
    const ReportText& report = ReportOfMegabytes(static_cast<int>(state.range(0)));
    LibXml2Parse(state, report, report.utf16le);
}

void BM_LibXml2ParseUtf8(benchmark::State& state) {
    const ReportText& report = ReportOfMegabytes(static_cast<int>(state.range(0)));
    LibXml2Parse(state, report, report.utf8);
}

// Sizes in MB; a short minimum time keeps the whole run within a couple of minutes.
void ReportSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(1.0);
}

BENCHMARK(BM_ParseReport)->Apply(ReportSizes);
BENCHMARK(BM_WriteReport)->Apply(ReportSizes);
BENCHMARK(BM_LibXml2ParseUtf16)->Apply(ReportSizes);
BENCHMARK(BM_LibXml2ParseUtf8)->Apply(ReportSizes);

}  // namespace
