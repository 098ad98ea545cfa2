// A report of any size for the benchmarks: a few ordinary sections, `processes` running
// programs and four times as many applications, their names drawn from a fixed seed.
#include "bench/SyntheticReport.h"

#include <cstdint>
#include <random>

#include "collect/CThreadData.h"
#include "collect/ReportHeader.h"
#include "collect/ReportVocabulary.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// Fixed seed: every call starts the generator afresh from it, so the same process count always
// yields the same names and the same report text.
constexpr std::uint32_t kSeed = 20261213;

constexpr const char16_t* kNameParts[] = {
    u"svc",  u"host",  u"agent", u"update", u"print", u"audio", u"net",   u"disk",
    u"sync", u"shell", u"term",  u"mail",   u"web",   u"db",    u"cache", u"log",
};

// Each name takes four draws: three parts and a final letter. Draws 1, 17, 4, 22 give host, host
// (17 % 16), print and 'w' ('a' + 22), so the name is hosthostprintw.
std::u16string RandomName(std::mt19937& random) {
    std::u16string name;
    for (int part = 0; part < 3; ++part) {
        name += kNameParts[random() % std::size(kNameParts)];
    }
    return name + std::u16string(1, static_cast<char16_t>(u'a' + random() % 26));
}

// Writes one property as an element named after it, holding the text in its Value attribute, which
// is added first as everywhere in this file.
void AddProperty(Xml_Maker_StraightThrough& writer, const char16_t* name,
                 const std::u16string& value) {
    writer.AddAttribute(vocab::Value, value.c_str());
    writer.AddElement(name);
}

}  // namespace

std::u16string SyntheticReport(int processes) {
    // Process names and then application names come from this one generator, so a different
    // process count also changes every application name.
    std::mt19937 random(kSeed);
    Xml_Maker_StraightThrough writer;
    CThreadData header;
    header.strWorkstation = u"bench-host.example.net";
    header.strReportTime = u"Dec 13, 2026 09:15 PM";
    header.strVersion = vocab::ReportFormatVersion;
    WriteReportHeader(header, writer);
    writer.AddAttribute(vocab::AvailMem, u"16384");
    writer.AddAttribute(vocab::DateTime, u"31245120 -1502363648");
    writer.AddElement(vocab::Machine);
    // Later elements become children of the one just added until the matching StepUp, here the
    // last one before WriteDocument.
    writer.StepDown();

    writer.AddAttribute(vocab::ClassName, u"Computer System");
    writer.AddElement(vocab::Class);
    writer.StepDown();
    writer.AddAttribute(vocab::Name, u"BENCH-HOST");
    writer.AddElement(vocab::pseudo_Asset);
    writer.StepDown();
    AddProperty(writer, u"Name", u"BENCH-HOST");
    AddProperty(writer, u"DomainRole", u"1");
    AddProperty(writer, u"Manufacturer", u"Bench Works");
    writer.StepUp();
    writer.StepUp();

    writer.AddAttribute(vocab::ClassName, u"Process");
    writer.AddElement(vocab::Class);
    writer.StepDown();
    // Zero or a negative count leaves the Process class without entries.
    for (int i = 0; i < processes; ++i) {
        std::u16string name = RandomName(random);
        writer.AddAttribute(vocab::Name, name.c_str());
        writer.AddElement(vocab::pseudo_Asset);
        writer.StepDown();
        AddProperty(writer, u"Caption", name);
        AddProperty(writer, u"ExecutablePath", u"/usr/bin/" + name);
        // The id is 1 followed by the name's first two characters, so hosthostprintw gets 1ho and
        // names sharing a start share an id.
        AddProperty(writer, u"ProcessId", std::u16string(1, u'1') + name.substr(0, 2));
        AddProperty(writer, u"ThreadCount", u"4");
        writer.StepUp();
    }
    writer.StepUp();

    writer.AddAttribute(vocab::ClassName, u"RegistryApplications");
    writer.AddElement(vocab::Class);
    writer.StepDown();
    for (int i = 0; i < processes * 4; ++i) {
        std::u16string name = RandomName(random);
        writer.AddAttribute(u"Key", (name + u"-key").c_str());
        writer.AddElement(u"Application");
        writer.StepDown();
        // Every application gets the same four Value elements, each carrying the value name and
        // its data as attributes.
        for (auto [valueName, data] :
             {std::pair<const char16_t*, std::u16string>{u"DisplayName", name},
              {u"DisplayVersion", u"1.0"},
              {u"Publisher", u"Bench Works"},
              {u"URLInfoAbout", u"http://www.example.com/" + name}}) {
            writer.AddAttribute(u"Data", data.c_str());
            writer.AddAttribute(vocab::Name, valueName);
            writer.AddElement(vocab::Value);
        }
        writer.StepUp();
    }
    writer.StepUp();
    writer.StepUp();
    return writer.WriteDocument();
}
