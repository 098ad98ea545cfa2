/*
 * Tests the snapshot machine, a Machine built from a JSON snapshot rather than read from a live
 * system. Helpers connect to its management service in the order a client would, enumerate a
 * class's instances and each instance's properties, and render every value as text such as "OSType
 * uint16 = I4 18". Whole instances can then be compared as lists of strings. Fixture tests check
 * that each bundled snapshot yields what it describes, and format tests parse small inline texts.
 * Error tests check that bad input is refused along with its JSON path, that reading can be
 * cancelled, and that files are read in UTF-8 or UTF-16.
 */
#include "platform/snapshot/SnapshotMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/machine/Machine.h"

namespace {

// The macro names the folder that holds the fixture snapshots.
const std::string kFixtures = QUORVANE_SNAPSHOT_FIXTURES;

// A load failure records the parser's error but does not end the test here; callers check for null
// and either skip the case or assert.
std::unique_ptr<Machine> LoadFixture(const std::string& name) {
    std::string error;
    std::unique_ptr<Machine> machine = OpenSnapshotMachine(kFixtures + "/" + name, error);
    EXPECT_TRUE(machine) << error;
    return machine;
}

// On failure the parser's error is printed followed by the text, so a broken inline case shows its
// input.
std::unique_ptr<Machine> ParseText(const std::string& text) {
    std::string error;
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(text, error);
    EXPECT_TRUE(machine) << error << "\nin: " << text;
    return machine;
}

std::string Utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

// Names a CIM type the way the snapshot spells it. The array flag is masked off to find the base
// name and is shown as "[]", so CIM_UINT8 with the flag gives "uint8[]". A type not in the table
// prints as "cim" followed by its number.
std::string CimName(win::CIMTYPE type) {
    const struct {
        win::CIMTYPE type;
        const char* name;
    } names[] = {{win::CIM_STRING, "string"},   {win::CIM_DATETIME, "datetime"},
                 {win::CIM_BOOLEAN, "boolean"}, {win::CIM_UINT8, "uint8"},
                 {win::CIM_SINT16, "sint16"},   {win::CIM_UINT16, "uint16"},
                 {win::CIM_SINT32, "sint32"},   {win::CIM_UINT32, "uint32"},
                 {win::CIM_UINT64, "uint64"},   {win::CIM_SINT64, "sint64"}};
    for (const auto& entry : names) {
        if (entry.type == (type & ~win::CIM_FLAG_ARRAY)) {
            return std::string(entry.name) + ((type & win::CIM_FLAG_ARRAY) ? "[]" : "");
        }
    }
    return "cim" + std::to_string(type);
}

// A type not listed prints as "vt" followed by its number, which is how "vt5" appears in a failure
// case below.
std::string VartypeName(win::VARTYPE type) {
    switch (type) {
        case win::VT_EMPTY:
            return "EMPTY";
        case win::VT_NULL:
            return "NULL";
        case win::VT_I2:
            return "I2";
        case win::VT_I4:
            return "I4";
        case win::VT_BSTR:
            return "BSTR";
        case win::VT_BOOL:
            return "BOOL";
        case win::VT_UI1:
            return "UI1";
        default:
            return "vt" + std::to_string(type);
    }
}

// The text of a scalar, chosen by its variant type: BOOL as true or false, and the integer types
// through Integer(). Any other type gives an empty string, which is why "vt5 " ends in a space.
std::string ScalarText(const Variant& value) {
    switch (value.vt()) {
        case win::VT_BSTR:
            return Utf8(value.Text());
        case win::VT_BOOL:
            return value.BoolValue() ? "true" : "false";
        case win::VT_I2:
        case win::VT_I4:
        case win::VT_UI1:
            return std::to_string(value.Integer());
        default:
            return "";
    }
}

// A value as its type and content: "I4 18", "BSTR text", "NULL", "I4[] {1, 4}", and for arrays
// with other bounds "I4[2@0 2@1] {7, 11, 12, 15}" (count@lowerBound per dimension).
std::string Describe(const Variant& value) {
    // NULL and EMPTY carry no content, so only their type name is printed, with no trailing space.
    if (!value.IsArray()) {
        std::string text = VartypeName(value.vt());
        return (value.vt() == win::VT_NULL || value.vt() == win::VT_EMPTY)
                   ? text
                   : text + " " + ScalarText(value);
    }
    const SafeArray* array = value.ArrayValue();
    // An array variant with no SafeArray behind it is named as such instead of being dereferenced.
    if (!array) {
        return "array without data";
    }
    std::string text = VartypeName(array->GetVartype()) + "[";
    std::int32_t lower = 0;
    std::int32_t upper = 0;
    // A one-dimensional array starting at 0 gets empty brackets, as in "I4[] {1, 4}". Any other
    // array prints each dimension as count@lower, where count is upper - lower + 1, so bounds 0 to
    // 1 give "2@0".
    bool plain = array->GetDim() == 1 && array->GetLBound(1, lower) == win::S_OK && lower == 0;
    for (unsigned dimension = 1; !plain && dimension <= array->GetDim(); ++dimension) {
        array->GetLBound(dimension, lower);
        array->GetUBound(dimension, upper);
        text += (dimension > 1 ? " " : "") + std::to_string(upper - lower + 1) + "@" +
                std::to_string(lower);
    }
    text += "] {";
    // Elements print in stored order, flattened across all dimensions.
    for (std::size_t i = 0; i < array->Elements().size(); ++i) {
        text += (i > 0 ? ", " : "") + ScalarText(array->Elements()[i]);
    }
    // The element type is compared with the variant's own type minus the array flag; a mismatch
    // shows in the text and so fails the comparison.
    if ((value.vt() & ~win::VT_ARRAY) != array->GetVartype()) {
        text += " (variant type disagrees)";
    }
    return text + "}";
}

// The answer of each connection step; later steps are recorded even when an earlier one failed.
struct ConnectionSteps {
    win::HRESULT initialize = win::S_OK;
    win::HRESULT security = win::S_OK;
    win::HRESULT locator = win::S_OK;
    std::optional<win::HRESULT> connect;  // none when there was no locator to ask
    // Set only when ConnectServer succeeds; the tests compare its presence with connect being
    // S_OK.
    std::unique_ptr<WbemServices> services;
};

// Takes every connection step, whatever the one before answered, to see what each one gives.
ConnectionSteps Connect(Machine& machine) {
    ConnectionSteps steps;
    // The order a client has to follow: initialize, security, locator, then connect.
    steps.initialize = machine.Com().InitializeMultithreaded();
    steps.security = machine.Com().InitializeSecurity();
    std::unique_ptr<WbemLocator> locator;
    steps.locator = machine.Com().CreateLocator(locator);
    if (locator) {
        // Every query in these tests goes to this namespace. Without a locator, connect stays
        // empty.
        steps.connect = locator->ConnectServer(u"root\\CimV2", steps.services);
    }
    return steps;
}

// The failure is non-fatal here, so callers assert on the returned pointer before using it.
std::unique_ptr<WbemServices> Services(Machine& machine) {
    ConnectionSteps steps = Connect(machine);
    EXPECT_TRUE(steps.services);
    return std::move(steps.services);
}

// A fixture snapshot with its management service connected.
struct ConnectedFixture {
    std::unique_ptr<Machine> machine;
    std::unique_ptr<WbemServices> services;
};

// The machine is kept beside its services because tests also use it, for example for its user
// language.
ConnectedFixture ConnectFixture(const std::string& name) {
    ConnectedFixture fixture;
    fixture.machine = LoadFixture(name);
    if (fixture.machine) {
        fixture.services = Services(*fixture.machine);
    }
    return fixture;
}

// What reading one class gave: the query answer with its optional description, the instances in
// order, and the answer that ended the enumeration.
struct ClassRead {
    win::HRESULT query = win::S_OK;
    std::optional<std::u16string> description;
    std::vector<std::unique_ptr<WbemClassObject>> instances;
    win::HRESULT end = win::S_OK;  // what the enumerator answered instead of another instance
};

ClassRead ReadClass(WbemServices& services, std::u16string_view className) {
    ClassRead read;
    std::unique_ptr<WbemEnumerator> enumerator;
    // Forward-only, as the code under test reads. description receives the text a snapshot may
    // attach to a failing query.
    read.query = services.CreateInstanceEnum(className, win::WBEM_FLAG_FORWARD_ONLY, enumerator,
                                             read.description);
    if (win::Failed(read.query) || !enumerator) {
        return read;
    }
    // Bounded, so that an enumerator that never ends fails the test instead of hanging it.
    for (int i = 0; i < 1000; ++i) {
        std::unique_ptr<WbemClassObject> instance;
        // end keeps the answer that stopped the loop, such as WBEM_S_FALSE after the last
        // instance.
        read.end = enumerator->Next(5000, instance);
        // An answer other than S_OK stops the read even if it came with an instance, and that
        // instance is dropped.
        if (read.end != win::S_OK || !instance) {
            return read;
        }
        read.instances.push_back(std::move(instance));
    }
    ADD_FAILURE() << "the enumeration does not end";
    return read;
}

// The results of walking one instance's properties, step by step.
struct PropertyWalk {
    win::HRESULT begin = win::S_OK;
    std::vector<std::string> properties;  // "name type = value"
    win::HRESULT stop = win::S_OK;        // what Next answered instead of another property
    win::HRESULT end = win::S_OK;
};

PropertyWalk Walk(WbemClassObject& instance) {
    PropertyWalk walk;
    // WBEM_FLAG_NONSYSTEM_ONLY keeps system properties out, so only the snapshot's own properties
    // are listed. When begin fails, stop and end stay S_OK.
    walk.begin = instance.BeginEnumeration(win::WBEM_FLAG_NONSYSTEM_ONLY);
    if (walk.begin != win::S_OK) {
        return walk;
    }
    // Bounded like ReadClass, so a property list that never ends fails the test instead of hanging
    // it.
    for (int i = 0; i < 1000; ++i) {
        std::u16string name;
        Variant value;
        win::CIMTYPE type = 0;
        walk.stop = instance.Next(name, value, type);
        // Any answer other than S_OK, whether a success code or a failure, ends the walk, and
        // EndEnumeration is called only then.
        if (walk.stop != win::S_OK) {
            walk.end = instance.EndEnumeration();
            return walk;
        }
        walk.properties.push_back(Utf8(name) + " " + CimName(type) + " = " + Describe(value));
    }
    ADD_FAILURE() << "the property enumeration does not end";
    return walk;
}

// The Name property as Describe text, or "Get failed" when Get does not answer S_OK.
std::string NameOf(WbemClassObject& instance) {
    Variant value;
    win::HRESULT result = instance.Get(u"Name", value, nullptr);
    return result == win::S_OK ? Describe(value) : "Get failed";
}

// Each byte becomes two upper-case hex digits, separated by single spaces: {0x12, 0xAB} gives "12
// AB", and no bytes give an empty string.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += text.empty() ? "" : " ";
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Counts indexes up from 0 until EnumKey fails, capped at 1000 so that a key that never ends
// cannot hang the test.
std::vector<std::string> SubkeyNames(RegistryKey& key) {
    std::vector<std::string> names;
    for (std::uint32_t index = 0; index < 1000; ++index) {
        std::u16string name;
        if (key.EnumKey(index, name, 256) != win::ERROR_SUCCESS) {
            break;
        }
        names.push_back(Utf8(name));
    }
    return names;
}

// Same walk for value names; the type and data are read but not kept.
std::vector<std::string> ValueNames(RegistryKey& key) {
    std::vector<std::string> names;
    for (std::uint32_t index = 0; index < 1000; ++index) {
        std::u16string name;
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        if (key.EnumValue(index, name, 256, type, data, 4096) != win::ERROR_SUCCESS) {
            break;
        }
        names.push_back(Utf8(name));
    }
    return names;
}

// The key path under HKLM that the registry tests share.
constexpr std::u16string_view kUninstall =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// ---------------------------------------------------------------------------------------------
// The fixture snapshots yield through the machine exactly what they describe.

TEST(SnapshotFixtures, GiveTheMachineFacts) {
    // A null memory means the snapshot leaves that fact out. classes-basic.json has a different
    // language id from the others.
    const struct {
        const char* file;
        std::optional<std::u16string> computerName;
        std::optional<std::uint64_t> memory;
        std::uint16_t language;
    } cases[] = {
        {"no-wmi.json", u"WS-0042.corp.example.com", 8589934592u, 0x0409},
        {"changed-mode.json", u"WS-0042.corp.example.com", 8589934592u, 0x0409},
        {"classes-basic.json", u"WS-0042.corp.example.com", 17088962560u, 0x0407},
        {"monitors.json", u"WS-0042.corp.example.com", std::nullopt, 0x0409},
        {"wmi-failures.json", u"WS-0042.corp.example.com", 8589934592u, 0x0409},
        {"registry.json", u"WS-0042.corp.example.com", 8589934592u, 0x0409},
        {"full.json", u"WS-0042.corp.example.com", 17088962560u, 0x0409},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Machine> machine = LoadFixture(c.file);
        // A missing fixture has already failed in LoadFixture; skipping it lets the other cases
        // still run.
        if (!machine) {
            continue;
        }
        EXPECT_EQ(machine->ComputerDnsName(), c.computerName);
        EXPECT_EQ(machine->TotalPhysicalMemory(), c.memory);
        EXPECT_EQ(machine->UserLanguage().id, c.language);
        // Every fixture reports a process that is not running under WOW64.
        EXPECT_FALSE(machine->IsWow64Process());
    }
}

TEST(SnapshotFixtures, ConnectionStepsAnswerWhatTheFileSays) {
    // changed-mode.json fails both initialize and security, yet locator and connect still succeed;
    // only a Connect that keeps going after a failure can see that.
    const struct {
        const char* file;
        win::HRESULT initialize;
        win::HRESULT security;
        win::HRESULT locator;
        win::HRESULT connect;
    } cases[] = {
        {"classes-basic.json", win::S_OK, win::S_OK, win::S_OK, win::S_OK},
        {"no-wmi.json", win::S_OK, win::S_OK, win::S_OK, win::WBEM_E_ACCESS_DENIED},
        {"changed-mode.json", win::RPC_E_CHANGED_MODE, win::MakeHresult(0x80010119), win::S_OK,
         win::S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Machine> machine = LoadFixture(c.file);
        if (!machine) {
            continue;
        }
        ConnectionSteps steps = Connect(*machine);
        EXPECT_EQ(steps.initialize, c.initialize);
        EXPECT_EQ(steps.security, c.security);
        EXPECT_EQ(steps.locator, c.locator);
        EXPECT_EQ(steps.connect, c.connect);
        // Services exist exactly when connect answered S_OK.
        EXPECT_EQ(steps.services != nullptr, c.connect == win::S_OK);
    }
}

TEST(SnapshotFixtures, ClassesBasicHandsOverTypedValuesInOrder) {
    ConnectedFixture fixture = ConnectFixture("classes-basic.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // Properties come in the snapshot's order, with the CIM type as declared and the variant type
    // the value travels in: uint64 and datetime as BSTR text, uint16 and uint32 as I4, sint16 as
    // I2, uint8 as UI1.
    const struct {
        std::u16string_view className;
        std::vector<std::string> properties;
    } cases[] = {
        {u"Win32_OperatingSystem",
         {
             "BootDevice string = BSTR \\Device\\HarddiskVolume1",
             "BuildNumber string = BSTR 19045",
             "Caption string = BSTR Microsoft Windows 10 Pro",
             "CSDVersion string = NULL",
             "Description string = BSTR ",
             "FreePhysicalMemory uint64 = BSTR 9271864",
             "LastBootUpTime datetime = BSTR 20240312081502.500000+060",
             "MUILanguages string[] = BSTR[] {de-DE, en-US}",
             "Name string = BSTR Microsoft Windows 10 "
             "Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition2",
             "OSLanguage uint32 = I4 1031",
             "OSType uint16 = I4 18",
             "Primary boolean = BOOL true",
         }},
        {u"Win32_ComputerSystem",
         {
             "AutomaticResetBootOption boolean = BOOL false",
             "CurrentTimeZone sint16 = I2 60",
             "Domain string = BSTR corp.example.com",
             "Name string = BSTR WS-0042",
             "NumberOfProcessors uint32 = I4 1",
             "OEMLogoBitmap uint8[] = UI1[] {66, 77, 0, 255}",
             "PowerManagementCapabilities uint16[] = I4[] {1, 4, 10}",
             "Roles string[] = BSTR[] {LM_Workstation|LM_Server, NT}",
             "TotalPhysicalMemory uint64 = BSTR 17088962560",
         }},
        {u"Win32_BIOS",
         {
             "BiosCharacteristics uint16[] = I4[2@0 2@1] {7, 11, 12, 15}",
             "Manufacturer string = BSTR Lenovo",
             "Name string = BSTR N22ET80W (1.57 )",
             "SMBIOSMajorVersion uint16 = I4 3",
             "SMBIOSPresent boolean = BOOL true",
         }},
        {u"Win32_NetworkAdapterConfiguration",
         {
             "Caption string = BSTR [00000001] Intel(R) Ethernet Connection I219-LM",
             "DefaultIPGateway string[] = NULL",
             "Description string = BSTR Intel(R) Ethernet Connection I219-LM",
             "DHCPEnabled boolean = BOOL true",
             "Index uint32 = I4 1",
             "IPAddress string[] = BSTR[] {192.168.1.20, fe80::1c2d:3e4f:5a6b:7c8d}",
             // uint32 travels in a signed integer, as on the customer's machine.
             "MTU uint32 = I4 -1",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className));
        ClassRead read = ReadClass(services, c.className);
        EXPECT_EQ(read.query, win::S_OK);
        // WBEM_S_FALSE is how the enumerator reports that there are no more instances after each
        // class's single one.
        EXPECT_EQ(read.end, win::WBEM_S_FALSE);
        ASSERT_EQ(read.instances.size(), 1u);
        PropertyWalk walk = Walk(*read.instances[0]);
        EXPECT_EQ(walk.begin, win::S_OK);
        EXPECT_EQ(walk.properties, c.properties);
        // The walk ends with WBEM_S_NO_MORE_DATA after the last property, and EndEnumeration then
        // succeeds.
        EXPECT_EQ(walk.stop, win::WBEM_S_NO_MORE_DATA);
        EXPECT_EQ(walk.end, win::S_OK);
    }
}

TEST(SnapshotFixtures, ClassesBasicAnswersGetByNameWithoutRegardToCase) {
    ConnectedFixture fixture = ConnectFixture("classes-basic.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // The second case asks for a lower-case class and a mixed-case property. Get also reports the
    // CIM type, with the array flag set for arrays. A missing property gives WBEM_E_NOT_FOUND, an
    // EMPTY value and type 0.
    const struct {
        std::u16string_view className;
        std::u16string_view property;
        win::HRESULT result;
        std::string value;
        win::CIMTYPE type;
    } cases[] = {
        {u"Win32_OperatingSystem", u"Name", win::S_OK,
         "BSTR Microsoft Windows 10 Pro|C:\\WINDOWS|\\Device\\Harddisk0\\Partition2",
         win::CIM_STRING},
        {u"win32_operatingsystem", u"osTYPE", win::S_OK, "I4 18", win::CIM_UINT16},
        {u"Win32_ComputerSystem", u"OEMLogoBitmap", win::S_OK, "UI1[] {66, 77, 0, 255}",
         win::CIM_UINT8 | win::CIM_FLAG_ARRAY},
        // The network adapter settings have no Name at all.
        {u"Win32_NetworkAdapterConfiguration", u"Name", win::WBEM_E_NOT_FOUND, "EMPTY", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className) + "." + Utf8(c.property));
        ClassRead read = ReadClass(services, c.className);
        // Each class asked for holds exactly one instance in this fixture.
        ASSERT_EQ(read.instances.size(), 1u);
        Variant value;
        win::CIMTYPE type = 0;
        EXPECT_EQ(read.instances[0]->Get(c.property, value, &type), c.result);
        EXPECT_EQ(Describe(value), c.value);
        EXPECT_EQ(type, c.type);
    }
}

TEST(SnapshotFixtures, ClassesBasicBooleansBecomeWordsOfTheUsersLanguage) {
    ConnectedFixture fixture = ConnectFixture("classes-basic.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    ClassRead read = ReadClass(services, u"Win32_OperatingSystem");
    ASSERT_EQ(read.instances.size(), 1u);
    Variant primary;
    ASSERT_EQ(read.instances[0]->Get(u"Primary", primary, nullptr), win::S_OK);
    Variant text;
    // VARIANT_LOCALBOOL turns the boolean into a word of the language passed in, here the
    // fixture's user language, so true becomes "Wahr".
    ASSERT_EQ(VariantChangeType(text, primary, win::VARIANT_LOCALBOOL, win::VT_BSTR,
                                fixture.machine->UserLanguage().id),
              win::S_OK);
    EXPECT_EQ(text.Text(), u"Wahr");
}

TEST(SnapshotFixtures, WmiFailuresFailQueriesWithTheirCodes) {
    ConnectedFixture fixture = ConnectFixture("wmi-failures.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // Each failing query returns no instances. A description appears only where the snapshot gives
    // one.
    const struct {
        std::u16string_view className;
        win::HRESULT query;
        std::optional<std::u16string> description;
    } cases[] = {
        {u"Win32_Bus", win::WBEM_E_ACCESS_DENIED, u"Access denied"},
        {u"Win32_IRQResource", win::WBEM_E_INVALID_CLASS, std::nullopt},
        // A class the snapshot does not list is one the service does not know.
        {u"Win32_FloppyDrive", win::WBEM_E_INVALID_CLASS, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className));
        ClassRead read = ReadClass(services, c.className);
        EXPECT_EQ(read.query, c.query);
        EXPECT_EQ(read.description, c.description);
        EXPECT_TRUE(read.instances.empty());
    }
}

TEST(SnapshotFixtures, WmiFailuresStopEnumerationsAfterTheirInstances) {
    ConnectedFixture fixture = ConnectFixture("wmi-failures.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // An enumeration can stop after some of its instances with any answer: a success code such as
    // WBEM_S_TIMEDOUT or a failure such as WBEM_E_TRANSPORT_FAILURE. The instances before the stop
    // still arrive, and Win32_Processor ends normally.
    const struct {
        std::u16string_view className;
        std::vector<std::string> names;
        win::HRESULT end;
    } cases[] = {
        {u"Win32_Process", {"BSTR System Idle Process", "BSTR System"}, win::WBEM_S_TIMEDOUT},
        {u"Win32_SCSIController",
         {"BSTR Microsoft Storage Spaces Controller"},
         win::WBEM_E_TRANSPORT_FAILURE},
        {u"Win32_Processor",
         {"BSTR Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz", "BSTR Second processor"},
         win::WBEM_S_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className));
        ClassRead read = ReadClass(services, c.className);
        EXPECT_EQ(read.query, win::S_OK);
        std::vector<std::string> names;
        for (const auto& instance : read.instances) {
            names.push_back(NameOf(*instance));
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(read.end, c.end);
    }
}

TEST(SnapshotFixtures, WmiFailuresFailPropertyEnumerationAtTheirStep) {
    ConnectedFixture fixture = ConnectFixture("wmi-failures.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // When begin fails, stop and end stay S_OK because Walk returns before calling Next. Processor
    // 0 fails in Next after two properties. Processor 1 lists a value whose type Describe cannot
    // print, shown as "vt5 ". The base board fails only at EndEnumeration.
    const struct {
        std::u16string_view className;
        std::size_t instance;
        win::HRESULT begin;
        std::vector<std::string> properties;
        win::HRESULT stop;
        win::HRESULT end;
    } cases[] = {
        {u"Win32_BIOS", 0, win::WBEM_E_UNEXPECTED, {}, win::S_OK, win::S_OK},
        {u"Win32_Processor",
         0,
         win::S_OK,
         {"AddressWidth uint16 = I4 64", "Architecture uint16 = I4 9"},
         win::WBEM_E_TRANSPORT_FAILURE,
         win::S_OK},
        {u"Win32_Processor",
         1,
         win::S_OK,
         {"AddressWidth uint16 = I4 64", "CurrentVoltage uint16 = vt5 ",
          "Name string = BSTR Second processor"},
         win::WBEM_S_NO_MORE_DATA,
         win::S_OK},
        {u"Win32_BaseBoard",
         0,
         win::S_OK,
         {"Manufacturer string = BSTR LENOVO", "Name string = BSTR Base Board"},
         win::WBEM_S_NO_MORE_DATA,
         win::WBEM_E_FAILED},
        // A property whose Get fails is still enumerated.
        {u"Win32_PhysicalMemory",
         0,
         win::S_OK,
         {"Capacity uint64 = BSTR 8589934592", "Name string = BSTR Physical Memory"},
         win::WBEM_S_NO_MORE_DATA,
         win::S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className) + "[" + std::to_string(c.instance) + "]");
        ClassRead read = ReadClass(services, c.className);
        // Guards the index before read.instances[c.instance] is used below.
        ASSERT_GT(read.instances.size(), c.instance);
        PropertyWalk walk = Walk(*read.instances[c.instance]);
        EXPECT_EQ(walk.begin, c.begin);
        EXPECT_EQ(walk.properties, c.properties);
        EXPECT_EQ(walk.stop, c.stop);
        EXPECT_EQ(walk.end, c.end);
    }
}

TEST(SnapshotFixtures, WmiFailuresGiveNamesThatCannotBeReadOrConverted) {
    ConnectedFixture fixture = ConnectFixture("wmi-failures.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // Two kinds of unusable Name: one whose Get fails, and one that Get returns but that cannot
    // become text, giving DISP_E_TYPEMISMATCH.
    const struct {
        std::u16string_view className;
        std::size_t instance;
        win::HRESULT get;
        win::HRESULT conversion;
    } cases[] = {
        {u"Win32_PhysicalMemory", 0, win::WBEM_E_FAILED, win::S_OK},
        {u"Win32_CacheMemory", 0, win::S_OK, win::DISP_E_TYPEMISMATCH},
        {u"Win32_CacheMemory", 1, win::S_OK, win::DISP_E_TYPEMISMATCH},
        {u"Win32_BaseBoard", 0, win::S_OK, win::S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className) + "[" + std::to_string(c.instance) + "]");
        ClassRead read = ReadClass(services, c.className);
        ASSERT_GT(read.instances.size(), c.instance);
        Variant name;
        EXPECT_EQ(read.instances[c.instance]->Get(u"Name", name, nullptr), c.get);
        // The conversion is tried only when Get succeeded, since there is no value otherwise.
        if (c.get == win::S_OK) {
            Variant text;
            EXPECT_EQ(VariantChangeType(text, name, win::VARIANT_LOCALBOOL, win::VT_BSTR, 0x0409),
                      c.conversion);
        }
    }
}

TEST(SnapshotFixtures, MonitorsListTheDevicesWithTheirReadableParts) {
    std::unique_ptr<Machine> machine = LoadFixture("monitors.json");
    ASSERT_TRUE(machine);
    std::vector<MonitorDevice> monitors;
    ASSERT_TRUE(machine->GetDevices().ListMonitors(monitors));
    // powerState is empty where the snapshot gives none, and a description can be missing too, as
    // for the last monitor.
    const struct {
        std::u16string instanceId;
        std::optional<std::u16string> description;
        std::optional<std::uint32_t> powerState;
    } expected[] = {
        {u"DISPLAY\\GSM5B09\\5&1A2B3C4D&0&UID4352", u"LG ULTRAWIDE", 1},
        {u"DISPLAY\\DELL4081\\5&1A2B3C4D&0&UID4353", u"Generic PnP Monitor", 2},
        {u"DISPLAY\\SAM0F9A\\5&1A2B3C4D&0&UID4354", u"Generic PnP Monitor", 3},
        {u"DISPLAY\\BNQ78A7\\5&1A2B3C4D&0&UID4355", u"Generic PnP Monitor", 4},
        {u"DISPLAY\\ACI27A1\\5&1A2B3C4D&0&UID4356", u"Generic PnP Monitor", std::nullopt},
        {u"DISPLAY\\LEN61A9\\5&1A2B3C4D&0&UID4357", u"Generic PnP Monitor", 0},
        {u"DISPLAY\\HWP3270\\5&1A2B3C4D&0&UID4358", std::nullopt, 1},
    };
    // The sizes must match before the loop indexes expected by the positions of the monitors.
    ASSERT_EQ(monitors.size(), std::size(expected));
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        SCOPED_TRACE(Utf8(expected[i].instanceId));
        EXPECT_EQ(monitors[i].instanceId, expected[i].instanceId);
        EXPECT_EQ(monitors[i].description, expected[i].description);
        EXPECT_EQ(monitors[i].mostRecentPowerState, expected[i].powerState);
    }
}

TEST(SnapshotFixtures, MonitorsHaveDesktopMonitorInstancesForEachDevice) {
    ConnectedFixture fixture = ConnectFixture("monitors.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    ClassRead read = ReadClass(services, u"Win32_DesktopMonitor");
    // Eight instances carry a PNPDeviceID and one has none (kNone), all in the snapshot's order;
    // the second keeps its id in lower case.
    const std::string kNone = "none";
    const std::string expected[] = {
        "BSTR DISPLAY\\GSM5B09\\5&1A2B3C4D&0&UID4352",
        "BSTR display\\dell4081\\5&1a2b3c4d&0&uid4353",
        "BSTR DISPLAY\\SAM0F9A\\5&1A2B3C4D&0&UID4354",
        "BSTR DISPLAY\\BNQ78A7\\5&1A2B3C4D&0&UID4355",
        "BSTR DISPLAY\\ACI27A1\\5&1A2B3C4D&0&UID4356",
        "BSTR DISPLAY\\LEN61A9\\5&1A2B3C4D&0&UID4357",
        "BSTR DISPLAY\\HWP3270\\5&1A2B3C4D&0&UID4358",
        "BSTR DISPLAY\\PHL0896\\5&1A2B3C4D&0&UID4359",
        kNone,
    };
    ASSERT_EQ(read.instances.size(), std::size(expected));
    for (std::size_t i = 0; i < read.instances.size(); ++i) {
        SCOPED_TRACE(i);
        Variant id;
        win::HRESULT result = read.instances[i]->Get(u"PNPDeviceID", id, nullptr);
        // A failed Get is shown as kNone, so the instance without PNPDeviceID is compared like all
        // the others.
        EXPECT_EQ(result == win::S_OK ? Describe(id) : kNone, expected[i]);
        Variant availability;
        EXPECT_EQ(read.instances[i]->Get(u"Availability", availability, nullptr), win::S_OK);
        EXPECT_EQ(availability.vt(), win::VT_I4);
    }
}

TEST(SnapshotFixtures, RegistryValuesKeepTheirTypesAndRawBytes) {
    std::unique_ptr<Machine> machine = LoadFixture("registry.json");
    ASSERT_TRUE(machine);
    const std::u16string product =
        std::u16string(kUninstall) + u"\\{3F2504E0-4F89-11D3-9A0C-0305E82C3301}";
    const std::u16string malformed = std::u16string(kUninstall) + u"\\MalformedValues";
    // Each value must come back with the type and bytes stored, including values that are
    // malformed for their type (unterminated text, short numbers, odd lengths); those pass through
    // unchanged. An empty name reads the key's default value. KEY_WOW64_32KEY opens the 32-bit
    // view, where the same product has other DisplayName bytes.
    const struct {
        RegistryRoot root;
        std::u16string path;
        std::uint32_t access;
        std::u16string_view name;
        std::uint32_t type;
        std::string data;
    } cases[] = {
        {RegistryRoot::LocalMachine, product, win::KEY_READ, u"DisplayName", win::REG_SZ,
         "4C 00 75 00 6D 00 65 00 6E 00 62 00 72 00 6F 00 6F 00 6B 00 20 00 45 00 64 00 69 00 "
         "74 00 6F 00 72 00 00 00"},
        {RegistryRoot::LocalMachine, product, win::KEY_READ, u"", win::REG_SZ,
         "44 00 65 00 66 00 61 00 75 00 6C 00 74 00 20 00 74 00 65 00 78 00 74 00 2C 00 20 00 6E "
         "00 6F 00 74 00 20 00 6C 00 69 00 73 00 74 00 65 00 64 00 00 00"},
        {RegistryRoot::LocalMachine, product, win::KEY_READ, u"EstimatedSize", win::REG_DWORD,
         "78 CC 00 00"},
        {RegistryRoot::LocalMachine, product, win::KEY_READ, u"Flags", win::REG_DWORD,
         "FF FF FF FF"},
        {RegistryRoot::LocalMachine, product, win::KEY_READ, u"InstallLocation", win::REG_EXPAND_SZ,
         "25 00 50 00 72 00 6F 00 67 00 72 00 61 00 6D 00 46 00 69 00 6C 00 65 00 73 00 25 00 5C "
         "00 4C 00 75 00 6D 00 65 00 6E 00 62 00 72 00 6F 00 6F 00 6B 00 00 00"},
        {RegistryRoot::LocalMachine, product, win::KEY_READ | win::KEY_WOW64_32KEY, u"DisplayName",
         win::REG_SZ,
         "4C 00 75 00 6D 00 65 00 6E 00 62 00 72 00 6F 00 6F 00 6B 00 20 00 45 00 64 00 69 00 "
         "74 00 6F 00 72 00 20 00 28 00 33 00 32 00 2D 00 62 00 69 00 74 00 29 00 00 00"},
        {RegistryRoot::LocalMachine, std::u16string(kUninstall) + u"\\DefaultNumber", win::KEY_READ,
         u"", win::REG_DWORD, "07 00 00 00"},
        {RegistryRoot::LocalMachine, std::u16string(kUninstall) + u"\\DefaultList", win::KEY_READ,
         u"", win::REG_MULTI_SZ,
         "66 00 69 00 72 00 73 00 74 00 00 00 73 00 65 00 63 00 6F 00 6E 00 64 00 "
         "00 00 00 00"},
        {RegistryRoot::LocalMachine, std::u16string(kUninstall) + u"\\DefaultBinary", win::KEY_READ,
         u"", win::REG_BINARY, "01 02 03"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"EmptyText", win::REG_SZ, "00 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"UnterminatedText", win::REG_SZ,
         "4C 00 75 00 6D 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"ShortNumber", win::REG_DWORD,
         "01 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"FirstStringEmpty",
         win::REG_MULTI_SZ, "00 00 68 00 69 00 64 00 64 00 65 00 6E 00 00 00 00 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"OddLengthList", win::REG_MULTI_SZ,
         "61 00 00 00 62 00 00 00 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"UnterminatedList",
         win::REG_MULTI_SZ, "61 00 00 00 62 00 63 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"Binary", win::REG_BINARY,
         "DE AD BE EF"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"Qword", win::REG_QWORD,
         "CB 04 FB 71 1F 01 00 00"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"BigEndian",
         win::REG_DWORD_BIG_ENDIAN, "00 00 00 01"},
        {RegistryRoot::LocalMachine, malformed, win::KEY_READ, u"Nothing", win::REG_NONE, ""},
        {RegistryRoot::ClassesRoot, u".qvr", win::KEY_READ, u"", win::REG_SZ,
         "51 00 75 00 6F 00 72 00 76 00 61 00 6E 00 65 00 2E 00 52 00 65 00 70 00 6F 00 72 00 74 "
         "00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.path) + " : " + Utf8(c.name));
        std::unique_ptr<RegistryKey> key;
        // ASSERT, because key would be null below if the open failed.
        ASSERT_EQ(machine->GetRegistry().OpenKey(c.root, c.path, c.access, key),
                  win::ERROR_SUCCESS);
        // 0xFFFF is a start value no case expects, so a QueryValue that left type untouched would
        // fail the check.
        std::uint32_t type = 0xFFFF;
        std::vector<std::uint8_t> data;
        EXPECT_EQ(key->QueryValue(c.name, type, data, 4096), win::ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(Hex(data), c.data);
    }
}

TEST(SnapshotFixtures, RegistryKeysEnumerateInTheOrderOfTheFile) {
    std::unique_ptr<Machine> machine = LoadFixture("registry.json");
    ASSERT_TRUE(machine);
    const std::u16string tallyhaw = std::u16string(kUninstall) + u"\\TallyhawArchive";
    // Subkeys and values come back in the file's order, not sorted, so TallyhawArchive comes
    // before DefaultNumber. The 32-bit view has a subkey list of its own.
    const struct {
        std::u16string path;
        std::uint32_t access;
        std::vector<std::string> subkeys;
        std::vector<std::string> values;
    } cases[] = {
        {std::u16string(kUninstall),
         win::KEY_READ,
         {"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "TallyhawArchive", "DefaultNumber",
          "DefaultList", "DefaultBinary", "MalformedValues", "LockedApp"},
         {}},
        {std::u16string(kUninstall),
         win::KEY_READ | win::KEY_WOW64_32KEY,
         {"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", "OldViewer"},
         {}},
        {tallyhaw, win::KEY_READ, {"Components"}, {"DisplayName", "DisplayVersion"}},
        {tallyhaw + u"\\Components", win::KEY_READ, {"Core", "Help"}, {}},
        {tallyhaw + u"\\Components\\Help", win::KEY_READ, {}, {"Language"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine, c.path, c.access, key),
                  win::ERROR_SUCCESS);
        EXPECT_EQ(SubkeyNames(*key), c.subkeys);
        EXPECT_EQ(ValueNames(*key), c.values);
    }
}

TEST(SnapshotFixtures, RegistryDeniedKeyRefusesToOpen) {
    std::unique_ptr<Machine> machine = LoadFixture("registry.json");
    ASSERT_TRUE(machine);
    std::unique_ptr<RegistryKey> key;
    // A key marked denied answers ERROR_ACCESS_DENIED and leaves key null.
    EXPECT_EQ(machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine,
                                             std::u16string(kUninstall) + u"\\LockedApp",
                                             win::KEY_READ, key),
              win::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(key);
}

TEST(SnapshotFixtures, FullHasEveryClassOfTheScan) {
    ConnectedFixture fixture = ConnectFixture("full.json");
    ASSERT_TRUE(fixture.services);
    WbemServices& services = *fixture.services;
    // Classes with 0 instances still answer S_OK and end with WBEM_S_FALSE, unlike a class that
    // the snapshot does not list.
    const struct {
        std::u16string_view className;
        std::size_t instances;
    } cases[] = {
        {u"Win32_ComputerSystem", 1},  {u"Win32_DesktopMonitor", 1},
        {u"Win32_DiskDrive", 1},       {u"Win32_FloppyDrive", 0},
        {u"Win32_CDROMDrive", 0},      {u"Win32_LogicalDisk", 2},
        {u"Win32_PhysicalMemory", 2},  {u"Win32_CacheMemory", 2},
        {u"Win32_Processor", 1},       {u"Win32_BIOS", 1},
        {u"Win32_BaseBoard", 1},       {u"Win32_MotherboardDevice", 1},
        {u"Win32_OnBoardDevice", 1},   {u"Win32_Bus", 1},
        {u"Win32_IRQResource", 2},     {u"Win32_IDEController", 1},
        {u"Win32_SCSIController", 0},  {u"Win32_NetworkAdapterConfiguration", 2},
        {u"Win32_OperatingSystem", 1}, {u"Win32_Process", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.className));
        ClassRead read = ReadClass(services, c.className);
        EXPECT_EQ(read.query, win::S_OK);
        EXPECT_EQ(read.instances.size(), c.instances);
        EXPECT_EQ(read.end, win::WBEM_S_FALSE);
        for (const auto& instance : read.instances) {
            PropertyWalk walk = Walk(*instance);
            EXPECT_EQ(walk.stop, win::WBEM_S_NO_MORE_DATA);
            // Every instance must have at least one property.
            EXPECT_FALSE(walk.properties.empty());
        }
    }
}

TEST(SnapshotFixtures, FullHasApplicationsAndItsMonitorDevice) {
    std::unique_ptr<Machine> machine = LoadFixture("full.json");
    ASSERT_TRUE(machine);
    std::unique_ptr<RegistryKey> key;
    ASSERT_EQ(
        machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine,
                                       u"SOFTWARE\\Microsoft\\.NETFramework", win::KEY_READ, key),
        win::ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(*key), (std::vector<std::string>{"v2.0.50727", "v4.0.30319"}));
    // key is reused: OpenKey replaces it with the 32-bit view of the uninstall key.
    ASSERT_EQ(machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine, kUninstall,
                                             win::KEY_READ | win::KEY_WOW64_32KEY, key),
              win::ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(*key), (std::vector<std::string>{"OldViewer"}));
    std::vector<MonitorDevice> monitors;
    ASSERT_TRUE(machine->GetDevices().ListMonitors(monitors));
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].instanceId, u"DISPLAY\\LEN40A9\\4&2C1A3E5B&0&UID265988");
    EXPECT_EQ(monitors[0].mostRecentPowerState, 1u);
}

// ---------------------------------------------------------------------------------------------
// The forms a snapshot may take.

std::string PropertyText(const std::string& type, const std::string& value) {
    // Builds a snapshot with one class, Win32_Test, holding one instance with one property P of
    // the given type. value is inserted as raw JSON, so it may be null, an array or an object.
    return R"({"wmi": {"classes": {"Win32_Test": {"instances": [{"properties": [)"
           R"({"name": "P", "type": ")" +
           type + R"(", "value": )" + value + "}]}]}}}}";
}

TEST(SnapshotFormat, PropertyValuesTakeTheTypeTheirCimTypeTravelsIn) {
    const struct {
        const char* type;
        const char* value;
        const char* expected;
    } cases[] = {
        {"string", R"("caf\u00e9 \ud83d\ude00")", "P string = BSTR caf\u00e9 \U0001F600"},
        {"string", R"("")", "P string = BSTR "},
        {"string", "null", "P string = NULL"},
        {"datetime", R"("20240312081502.500000+060")",
         "P datetime = BSTR 20240312081502.500000+060"},
        {"boolean", "false", "P boolean = BOOL false"},
        {"uint8", "255", "P uint8 = UI1 255"},
        {"sint16", "-32768", "P sint16 = I2 -32768"},
        {"uint16", "65535", "P uint16 = I4 65535"},
        {"sint32", "-2147483648", "P sint32 = I4 -2147483648"},
        {"uint32", "2147483648", "P uint32 = I4 -2147483648"},
        {"uint64", "18446744073709551615", "P uint64 = BSTR 18446744073709551615"},
        {"uint64", R"("42")", "P uint64 = BSTR 42"},
        {"sint64", "-9223372036854775808", "P sint64 = BSTR -9223372036854775808"},
        {"sint64", R"("-7")", "P sint64 = BSTR -7"},
        {"uint32[]", "[]", "P uint32[] = I4[] {}"},
        {"boolean[]", "[true, false]", "P boolean[] = BOOL[] {true, false}"},
        {"sint16[]", "[-1, 2]", "P sint16[] = I2[] {-1, 2}"},
        {"uint64[]", R"([1, "2"])", "P uint64[] = BSTR[] {1, 2}"},
        {"uint8[]", "null", "P uint8[] = NULL"},
        {"uint8[]", R"({"bounds": [{"count": 2, "lowerBound": -1}], "elements": [1, 2]})",
         "P uint8[] = UI1[2@-1] {1, 2}"},
        {"string[]",
         R"({"bounds": [{"count": 1}, {"count": 2}, {"count": 1, "lowerBound": 5}],)"
         R"( "elements": ["a", "b"]})",
         "P string[] = BSTR[1@0 2@0 1@5] {a, b}"},
        {"uint32[]", R"({"bounds": [{"count": 0}, {"count": 4}], "elements": []})",
         "P uint32[] = I4[0@0 4@0] {}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        // A text that fails to parse has already failed in ParseText, so the case is skipped.
        std::unique_ptr<Machine> machine = ParseText(PropertyText(c.type, c.value));
        if (!machine) {
            continue;
        }
        std::unique_ptr<WbemServices> services = Services(*machine);
        ASSERT_TRUE(services);
        ClassRead read = ReadClass(*services, u"Win32_Test");
        ASSERT_EQ(read.instances.size(), 1u);
        EXPECT_EQ(Walk(*read.instances[0]).properties, std::vector<std::string>{c.expected});
    }
}

TEST(SnapshotFormat, ResultCodesAreWrittenInHexOrByName) {
    // A code is hex with a 0x or 0X prefix, in either letter case, or a name the parser knows.
    const struct {
        const char* code;
        win::HRESULT result;
    } cases[] = {
        {"0x80041003", win::WBEM_E_ACCESS_DENIED},
        {"0X8004101d", win::WBEM_E_UNEXPECTED},
        {"0x1", win::S_FALSE},
        {"WBEM_E_INVALID_NAMESPACE", win::WBEM_E_INVALID_NAMESPACE},
        {"E_ACCESSDENIED", win::MakeHresult(0x80070005)},
        {"S_OK", win::S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        std::unique_ptr<Machine> machine =
            ParseText(std::string(R"({"wmi": {"connection": {"security": ")") + c.code + "\"}}}");
        if (machine) {
            EXPECT_EQ(Connect(*machine).security, c.result);
        }
    }
}

TEST(SnapshotFormat, RegistryDataTakesTheFormOfItsType) {
    // data is read according to type. Text types, REG_LINK included, become UTF-16LE with a
    // terminator. DWORD 258 gives 02 01 00 00 little-endian and 00 00 01 02 big-endian.
    // REG_MULTI_SZ ends each string with a null unit and adds one more, so an empty list is 00 00.
    // Other types take pairs of hex digits with optional spaces or commas. hex gives raw bytes
    // whatever the type, and a numeric type is taken as it is.
    const struct {
        const char* value;
        std::uint32_t type;
        const char* bytes;
    } cases[] = {
        {R"("type": "REG_SZ", "data": "A\u00e9")", win::REG_SZ, "41 00 E9 00 00 00"},
        {R"("type": "REG_LINK", "data": "A")", 6, "41 00 00 00"},
        {R"("type": "REG_DWORD_LITTLE_ENDIAN", "data": 258)", win::REG_DWORD, "02 01 00 00"},
        {R"("type": "REG_DWORD_BIG_ENDIAN", "data": 258)", win::REG_DWORD_BIG_ENDIAN,
         "00 00 01 02"},
        {R"("type": "REG_QWORD", "data": 18446744073709551615)", win::REG_QWORD,
         "FF FF FF FF FF FF FF FF"},
        {R"("type": "REG_MULTI_SZ", "data": [])", win::REG_MULTI_SZ, "00 00"},
        {R"("type": "REG_MULTI_SZ", "data": ["a", ""])", win::REG_MULTI_SZ,
         "61 00 00 00 00 00 00 00"},
        {R"("type": "REG_BINARY", "data": "")", win::REG_BINARY, ""},
        {R"("type": "REG_BINARY", "data": "0a0B,ff 10")", win::REG_BINARY, "0A 0B FF 10"},
        {R"("type": "REG_RESOURCE_LIST", "data": "01")", 8, "01"},
        {R"("type": 4660, "data": "01 02")", 4660, "01 02"},
        {R"("type": "REG_SZ", "hex": "41 00")", win::REG_SZ, "41 00"},
        {R"("type": "REG_MULTI_SZ", "hex": "61")", win::REG_MULTI_SZ, "61"},
        {R"("type": "REG_QWORD", "hex": "01 02 03")", win::REG_QWORD, "01 02 03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::unique_ptr<Machine> machine =
            ParseText(std::string(R"({"registry": [{"key": "hklm\\SOFTWARE\\Test", "values": )"
                                  R"([{"name": "V", )") +
                      c.value + "}]}]}");
        if (!machine) {
            continue;
        }
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine, u"SOFTWARE\\Test",
                                                 win::KEY_READ, key),
                  win::ERROR_SUCCESS);
        std::uint32_t type = 0;
        std::vector<std::uint8_t> data;
        EXPECT_EQ(key->QueryValue(u"V", type, data, 4096), win::ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(Hex(data), c.bytes);
    }
}

TEST(SnapshotFormat, RegistryRootsHaveLongAndShortNames) {
    // In JSON each doubled backslash is one escape, so the key reads HKLM\A; root names ignore
    // letter case.
    const struct {
        const char* key;
        RegistryRoot root;
    } cases[] = {
        {"HKLM\\\\A", RegistryRoot::LocalMachine},
        {"HKEY_LOCAL_MACHINE\\\\A", RegistryRoot::LocalMachine},
        {"HKCR\\\\A", RegistryRoot::ClassesRoot},
        {"hkey_classes_root\\\\A", RegistryRoot::ClassesRoot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        std::unique_ptr<Machine> machine =
            ParseText(std::string(R"({"registry": [{"key": ")") + c.key + "\"}]}");
        if (!machine) {
            continue;
        }
        // The key must exist under its own root only; the other root answers ERROR_FILE_NOT_FOUND.
        RegistryRoot other = c.root == RegistryRoot::LocalMachine ? RegistryRoot::ClassesRoot
                                                                  : RegistryRoot::LocalMachine;
        std::unique_ptr<RegistryKey> key;
        EXPECT_EQ(machine->GetRegistry().OpenKey(c.root, u"A", win::KEY_READ, key),
                  win::ERROR_SUCCESS);
        EXPECT_EQ(machine->GetRegistry().OpenKey(other, u"A", win::KEY_READ, key),
                  win::ERROR_FILE_NOT_FOUND);
    }
}

// An empty object is a machine with no name and no memory, the default language id, services that
// connect but know no class, an empty registry and a monitor list that is empty but succeeds.
TEST(SnapshotFormat, AnEmptySnapshotIsAMachineThatTellsNothing) {
    std::unique_ptr<Machine> machine = ParseText("{}");
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->ComputerDnsName(), std::nullopt);
    EXPECT_EQ(machine->TotalPhysicalMemory(), std::nullopt);
    EXPECT_EQ(machine->UserLanguage().id, 0x0409);
    std::unique_ptr<WbemServices> services = Services(*machine);
    ASSERT_TRUE(services);
    EXPECT_EQ(ReadClass(*services, u"Win32_BIOS").query, win::WBEM_E_INVALID_CLASS);
    std::unique_ptr<RegistryKey> key;
    EXPECT_EQ(
        machine->GetRegistry().OpenKey(RegistryRoot::LocalMachine, kUninstall, win::KEY_READ, key),
        win::ERROR_FILE_NOT_FOUND);
    std::vector<MonitorDevice> monitors;
    EXPECT_TRUE(machine->GetDevices().ListMonitors(monitors));
    EXPECT_TRUE(monitors.empty());
}

TEST(SnapshotFormat, NullFactsCannotBeReadAndCommentsAreAllowed) {
    std::unique_ptr<Machine> machine = ParseText(R"({
        // Copied from the customer's log.
        "computerName": null, /* not in the log */
        "totalPhysicalMemory": null,
        "userLanguage": null,
        "devices": {"listFails": true, "monitors": [{"instanceId": "DISPLAY\\X\\1"}]}
    })");
    ASSERT_TRUE(machine);
    EXPECT_EQ(machine->ComputerDnsName(), std::nullopt);
    EXPECT_EQ(machine->TotalPhysicalMemory(), std::nullopt);
    EXPECT_EQ(machine->UserLanguage().id, 0x0409);
    std::vector<MonitorDevice> monitors;
    EXPECT_FALSE(machine->GetDevices().ListMonitors(monitors));
}

// Only ASCII letters fold, so the Ä and ä ids differ. An empty id, or a prefix of an id, matches
// nothing.
TEST(SnapshotFormat, MonitorsAreFoundByInstanceIdWithoutRegardToCase) {
    std::unique_ptr<Machine> machine = ParseText(R"({"devices": {"monitors": [
        {"instanceId": "DISPLAY\\A\\1", "powerState": "D3"},
        {"instanceId": "display\\a\\1", "description": "First described", "powerState": "D1"},
        {"instanceId": "DISPLAY\\A\\1", "description": "Second described", "powerState": "D2"},
        {"instanceId": "DISPLAY\\\u00c4\\2", "description": "Not ASCII"}
    ]}})");
    ASSERT_TRUE(machine);
    const struct {
        std::u16string instanceId;
        std::optional<std::u16string> description;  // none: no monitor is found
    } cases[] = {
        {u"Display\\A\\1", u"First described"}, {u"DISPLAY\\\u00c4\\2", u"Not ASCII"},
        {u"DISPLAY\\\u00e4\\2", std::nullopt},  // only ASCII letters fold
        {u"DISPLAY\\A\\", std::nullopt},        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.instanceId));
        std::optional<MonitorDevice> found =
            machine->GetDevices().FindDescribedMonitor(c.instanceId);
        EXPECT_EQ(found ? found->description : std::nullopt, c.description);
    }
    // Three entries match this id; the device found has the description of the first entry that
    // has one, but the power state of the last matching entry, D2, so 2.
    std::optional<MonitorDevice> first =
        machine->GetDevices().FindDescribedMonitor(u"DISPLAY\\A\\1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mostRecentPowerState, 2u);

    // With listFails set, the lookup fails even for a monitor that is listed and described.
    std::unique_ptr<Machine> failing = ParseText(
        R"({"devices": {"listFails": true, "monitors": [{"instanceId": "A", "description": "A"}]}})");
    ASSERT_TRUE(failing);
    EXPECT_FALSE(failing->GetDevices().FindDescribedMonitor(u"A"));
}

TEST(SnapshotFormat, ClassNamesAreFoundWithoutRegardToCase) {
    // The class is looked up as WIN32_bios below. An instance given as {} has no properties.
    std::unique_ptr<Machine> machine =
        ParseText(R"({"wmi": {"classes": {"Win32_BIOS": {"instances": [{}]}}}})");
    ASSERT_TRUE(machine);
    std::unique_ptr<WbemServices> services = Services(*machine);
    ASSERT_TRUE(services);
    ClassRead read = ReadClass(*services, u"WIN32_bios");
    EXPECT_EQ(read.query, win::S_OK);
    ASSERT_EQ(read.instances.size(), 1u);
    EXPECT_TRUE(Walk(*read.instances[0]).properties.empty());
}

// ---------------------------------------------------------------------------------------------
// What cannot be used is refused with the place in the file it comes from.

TEST(SnapshotErrors, MalformedTextNamesTheJsonPath) {
    // process opens the instances array of Win32_Process, and instance is one complete instance.
    // Cases append to them and close the brackets, so each error lies deep inside a frame that is
    // otherwise valid.
    const std::string process = R"({"wmi": {"classes": {"Win32_Process": {"instances": [)";
    const std::string instance = R"({"properties": [{"name": "Name", "type": "string", )"
                                 R"("value": "a"}]})";
    // An error starts with the dotted JSON path, with array positions in brackets, followed by the
    // reason. Duplicate keys and class names that differ only in case are refused. 0x123456789 has
    // nine hex digits, too many for 32 bits. The index checks refuse 2147483647 + 3 - 1 =
    // 2147483649 and -2147483648 + 0 - 1 = -2147483649.
    const struct {
        std::string text;
        std::string error;  // the error begins with this
    } cases[] = {
        {"", "not valid JSON: "},
        {R"({"computerName": })", "not valid JSON: parse error at line 1, column 18"},
        {"[]", "top level: expected an object"},
        {R"({"computer": "x"})", "computer: unknown field (known here: about, computerName, "},
        {R"({"about": 1})", "about: expected a string"},
        {R"({"computerName": 5})", "computerName: expected a string"},
        {R"({"computerName": "a", "computerName": "b"})",
         "computerName: given twice in the same object"},
        {R"({"totalPhysicalMemory": -1})",
         "totalPhysicalMemory: out of range: -1 (expected 0 to 18446744073709551615)"},
        {R"({"totalPhysicalMemory": 1.5})", "totalPhysicalMemory: expected a whole number"},
        {R"({"userLanguage": ["de"]})", "userLanguage: expected a string"},
        {R"({"wmi": []})", "wmi: expected an object"},
        {R"({"wmi": {"connection": {"connect": "0x8004100G"}}})",
         "wmi.connection.connect: not a result code: \"0x8004100G\""},
        {R"({"wmi": {"connection": {"connect": "0x123456789"}}})",
         "wmi.connection.connect: not a result code"},
        {R"({"wmi": {"connection": {"locator": "S_FALSE"}}})",
         "wmi.connection.locator: expected S_OK or a failure code"},
        {R"({"wmi": {"connection": {"initialize": 1}}})",
         "wmi.connection.initialize: expected a result code as a string"},
        {R"({"wmi": {"connection": {"join": "S_OK"}}})", "wmi.connection.join: unknown field"},
        {R"({"wmi": {"classes": []}})", "wmi.classes: expected an object of classes by name"},
        {R"({"wmi": {"classes": {"Win32_BIOS": {}, "WIN32_BIOS": {}}}})",
         "wmi.classes.WIN32_BIOS: the class is already given (names ignore case)"},
        {R"({"wmi": {"classes": {"Win32_BIOS": {}, "Win32_BIOS": {}}}})",
         "wmi.classes.Win32_BIOS: given twice in the same object"},
        {R"({"wmi": {"classes": {"Win32_BIOS": {"instance": []}}}})",
         "wmi.classes.Win32_BIOS.instance: unknown field"},
        {process + instance + "," + instance + "," + instance + "," +
             R"({"properties": [{"name": "Name", "type": "string", "value": "a"},)"
             R"({"name": "ProcessId", "type": "uint32", "value": "12"}]}]}}}})",
         "wmi.classes.Win32_Process.instances[3].properties[1].value: expected a number"},
        {process + R"({"propertes": []}]}}}})",
         "wmi.classes.Win32_Process.instances[0].propertes: unknown field"},
        {process + R"({"properties": {}}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties: expected an array"},
        {process + R"({"properties": [{"name": "P", "type": "uint16", "value": 70000}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: out of range: 70000 "
         "(expected 0 to 65535)"},
        {process + R"({"properties": [{"name": "P", "type": "uint32", "value": 2.5}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: expected a whole number"},
        {process + R"({"properties": [{"name": "P", "type": "uint8", "value": -1}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: out of range: -1 "
         "(expected 0 to 255)"},
        {process + R"({"properties": [{"name": "P", "type": "boolean", "value": 1}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: expected true or false"},
        {process + R"({"properties": [{"name": "P", "type": "real32", "value": 1}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].type: unknown CIM type "
         "\"real32\""},
        {process + R"({"properties": [{"name": "P", "type": "[]", "value": 1}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].type: unknown CIM type"},
        {process + R"({"properties": [{"name": "P", "type": "string"}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: missing"},
        {process + R"({"properties": [{"name": "", "type": "string", "value": ""}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].name: a property needs a name"},
        {process + R"({"properties": [{"name": "P", "type": "uint64", "value": "12a"}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: expected digits in the "
         "text"},
        {process + R"({"properties": [{"name": "P", "type": "string[]", "value": "a"}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value: expected an array"},
        {process +
             R"({"properties": [{"name": "P", "type": "string[]", "value": ["a", null]}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value[1]: expected a string"},
        {process + R"({"properties": [{"name": "P", "type": "uint32[]", "value": )"
                   R"({"bounds": [{"count": 2}, {"count": 2}], "elements": [1, 2, 3]}}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value.elements: holds 3 "
         "elements, the bounds call for 4"},
        {process + R"({"properties": [{"name": "P", "type": "uint32[]", "value": )"
                   R"({"bounds": [], "elements": []}}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value.bounds: an array needs at "
         "least one dimension"},
        {process + R"({"properties": [{"name": "P", "type": "uint32[]", "value": )"
                   R"({"bounds": [{"lowerBound": 1}], "elements": []}}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value.bounds[0].count: missing"},
        {process + R"({"properties": [{"name": "M", "type": "uint16[]", "value": )"
                   R"({"bounds": [{"count": 3, "lowerBound": 2147483647}], )"
                   R"("elements": [1, 2, 3]}}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value.bounds[0]: lowerBound + "
         "count - 1 is 2147483649, outside the 32-bit range of an index"},
        {process + R"({"properties": [{"name": "M", "type": "uint16[]", "value": )"
                   R"({"bounds": [{"count": 0, "lowerBound": -2147483648}], )"
                   R"("elements": []}}]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].properties[0].value.bounds[0]: lowerBound + "
         "count - 1 is -2147483649"},
        {process + R"({"getFails": ["Name", 3]}]}}}})",
         "wmi.classes.Win32_Process.instances[0].getFails[1]: expected a string"},
        {process + R"({"beginEnumeration": "WBEM_E_NOPE"}]}}}})",
         "wmi.classes.Win32_Process.instances[0].beginEnumeration: not a result code"},
        {process + instance.substr(0, instance.size() - 1) +
             R"(, "nextFails": {"at": 2, "code": "WBEM_E_FAILED"}}]}}}})",
         "wmi.classes.Win32_Process.instances[0].nextFails.at: the instance has only 1 "
         "properties"},
        {process + R"({"nextFails": {"at": 0, "code": "S_OK"}}]}}}})",
         "wmi.classes.Win32_Process.instances[0].nextFails.code: S_OK here would hand over "
         "nothing"},
        {process + R"({"nextFails": {"code": "WBEM_E_FAILED"}}]}}}})",
         "wmi.classes.Win32_Process.instances[0].nextFails.at: missing"},
        {R"({"wmi": {"classes": {"Win32_Bus": {"stops": {"after": 1}}}}})",
         "wmi.classes.Win32_Bus.stops.after: the class has only 0 instances"},
        {R"({"wmi": {"classes": {"Win32_Bus": {"stops": {"after": 0, "code": "S_OK"}}}}})",
         "wmi.classes.Win32_Bus.stops.code: S_OK here would hand over nothing"},
        {R"({"wmi": {"classes": {"Win32_Bus": {"queryFails": {"code": "WBEM_S_FALSE"}}}}})",
         "wmi.classes.Win32_Bus.queryFails.code: a failing query needs a failure code"},
        {R"({"wmi": {"classes": {"Win32_Bus": {"queryFails": {"description": "x"}}}}})",
         "wmi.classes.Win32_Bus.queryFails.code: missing"},
        {R"({"registry": {}})", "registry: expected an array"},
        {R"({"registry": [{"values": []}]})", "registry[0].key: missing"},
        {R"({"registry": [{"key": "HKCU\\Software"}]})",
         "registry[0].key: expected a key below HKLM or HKCR"},
        {R"({"registry": [{"key": "HKLM"}]})", "registry[0].key: name a key below the root"},
        {R"({"registry": [{"key": "HKLM\\"}]})", "registry[0].key: name a key below the root"},
        {R"({"registry": [{"key": "HKLM\\A\\\\B"}]})",
         "registry[0].key: empty key name in the path"},
        {R"({"registry": [{"key": "HKLM\\A\\"}]})", "registry[0].key: empty key name in the path"},
        {R"({"registry": [{"key": "HKLM\\A", "denied": "yes"}]})",
         "registry[0].denied: expected true or false"},
        {R"({"registry": [{"key": "HKLM\\A"}, {"key": "HKLM\\B", "values": [)"
         R"({"name": "V", "name": "W", "type": "REG_SZ", "data": ""}]}]})",
         "registry[1].values[0].name: given twice in the same object"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"type": "REG_SZ", "data": ""}]}]})",
         "registry[0].values[0].name: missing"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_TEXT", )"
         R"("data": ""}]}]})",
         "registry[0].values[0].type: unknown registry type \"REG_TEXT\""},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": -1, )"
         R"("data": ""}]}]})",
         "registry[0].values[0].type: out of range: -1"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_SZ"}]}]})",
         "registry[0].values[0]: give the value's \"data\" or its raw \"hex\" bytes"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_SZ", )"
         R"("data": "", "hex": ""}]}]})",
         "registry[0].values[0]: give the value's \"data\" or its raw \"hex\" bytes"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_DWORD", )"
         R"("data": 4294967296}]}]})",
         "registry[0].values[0].data: out of range: 4294967296 (expected 0 to 4294967295)"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_DWORD", )"
         R"("data": "1"}]}]})",
         "registry[0].values[0].data: expected a number"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_MULTI_SZ", )"
         R"("data": "x"}]}]})",
         "registry[0].values[0].data: expected an array"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_MULTI_SZ", )"
         R"("data": ["x", 1]}]}]})",
         "registry[0].values[0].data[1]: expected a string"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_BINARY", )"
         R"("data": "0 1"}]}]})",
         "registry[0].values[0].data: hex bytes need two digits each"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_SZ", )"
         R"("hex": "410"}]}]})",
         "registry[0].values[0].hex: hex bytes need two digits each"},
        {R"({"registry": [{"key": "HKLM\\A", "values": [{"name": "V", "type": "REG_SZ", )"
         R"("hex": "4z"}]}]})",
         "registry[0].values[0].hex: not a hex digit: 'z'"},
        {R"({"devices": []})", "devices: expected an object"},
        {R"({"devices": {"listFails": "no"}})", "devices.listFails: expected true or false"},
        {R"({"devices": {"monitors": [{"description": "x"}]}})",
         "devices.monitors[0].instanceId: missing"},
        {R"({"devices": {"monitors": [{"instanceId": "A"}, {"instanceId": "B", )"
         R"("powerState": "D4"}]}})",
         "devices.monitors[1].powerState: expected \"D0\" to \"D3\", a number, or null"},
        {R"({"devices": {"monitors": [{"instanceId": "A", "description": 7}]}})",
         "devices.monitors[0].description: expected a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        std::unique_ptr<Machine> machine = ParseSnapshotMachine(c.text, error);
        EXPECT_FALSE(machine);
        // Only the start is compared, so detail after it, such as the rest of the list of known
        // fields, may vary.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << "whole error: " << error;
    }
}

// Nesting, repeated fields and places deep in the file: each found where it is, whatever lies
// around it, and a nesting far deeper than any snapshot refused without walking it.
TEST(SnapshotErrors, PlacesAreTheirsHoweverLargeOrDeepTheFile) {
    // nested(n) gives about n opening brackets followed by n closing ones. 63 levels still parse
    // and reach the type check; 64 are refused at the path of the deepest level, and a million
    // levels give that same path.
    auto nested = [](std::size_t levels) {
        return R"({"about": )" + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // The expected path: about followed by 63 [0] steps.
    std::string deepest = "about";
    for (int level = 0; level < 63; ++level) {
        deepest += "[0]";
    }
    // A 100000-character class name must appear whole in the reported path.
    std::string longName(100000, 'N');
    // A thousand classes come before class999, which clashes with Class999 only in letter case, so
    // the case-insensitive duplicate check has to hold across many names.
    std::string manyClasses;
    for (int index = 0; index < 1000; ++index) {
        manyClasses += R"("Class)" + std::to_string(index) + R"(": {}, )";
    }
    const struct {
        std::string text;
        std::string error;  // the error begins with this
    } cases[] = {
        {nested(63), "about: expected a string"},
        {nested(64), deepest + ": nested deeper than 64 levels"},
        {nested(1000000), deepest + ": nested deeper than 64 levels"},
        {R"({"wmi": {"classes": {"A": {"instances": [{}, {"properties": [], "getFails": [], )"
         R"("getFails": []}]}}}})",
         "wmi.classes.A.instances[1].getFails: given twice in the same object"},
        {R"({"registry": [[], {"key": "HKLM\\A", "values": [{}, {"name": "x", "name": "y"}]}]})",
         "registry[1].values[1].name: given twice in the same object"},
        {R"({"registry": [{"key": "HKLM\\A"}], "registry": []})",
         "registry: given twice in the same object"},
        {R"({"wmi": {"classes": {)" + manyClasses + R"("class999": {}}}})",
         "wmi.classes.class999: the class is already given (names ignore case)"},
        {R"({"wmi": {"classes": {")" + longName + R"(": {"instances": [{}, {}, {"x": 1}]}}}})",
         "wmi.classes." + longName + ".instances[2].x: unknown field"},
    };
    for (const auto& c : cases) {
        // Traces and printed errors are cut short because some texts and paths are very long.
        SCOPED_TRACE(c.error.substr(0, 80));
        std::string error;
        std::unique_ptr<Machine> machine = ParseSnapshotMachine(c.text, error);
        EXPECT_FALSE(machine);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error)
            << "whole error: " << error.substr(0, 300);
    }
}

TEST(SnapshotErrors, ReadingStopsOnceCancelled) {
    // 20000 instances make the text large enough that a full read asks the callback more than
    // three times.
    std::string instances;
    for (int index = 0; index < 20000; ++index) {
        instances += R"({"properties": [{"name": "Name", "type": "string", "value": "p"}]}, )";
    }
    const std::string text =
        R"({"wmi": {"classes": {"Win32_Process": {"instances": [)" + instances + "{}]}}}}";
    int asked = 0;
    std::string error;
    // The callback answers true on its third call; reading must stop there and report exactly
    // "reading was cancelled".
    EXPECT_FALSE(ParseSnapshotMachine(text, error, [&asked] { return ++asked == 3; }));
    // Exactly 3 calls means nothing was asked after the callback answered true.
    EXPECT_EQ(asked, 3) << "asked again after it answered true";
    EXPECT_EQ(error, "reading was cancelled");

    // Never cancelled, the same text is a machine.
    asked = 0;
    // ++asked < 0 is never true, so the full text must parse into a machine.
    EXPECT_TRUE(ParseSnapshotMachine(text, error, [&asked] { return ++asked < 0; })) << error;
    EXPECT_GT(asked, 3);
}

class SnapshotFileTest : public ::testing::Test {
protected:
    // Writes the bytes unchanged, in binary mode, into the test framework's temporary folder and
    // returns the path.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = ::testing::TempDir() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(SnapshotFileTest, FilesThatCannotBeUsedAreNamedInTheError) {
    // A missing file and a folder both give "cannot read" with the path. A parse error gives the
    // file's path before the JSON path.
    const std::string missing = ::testing::TempDir() + "/no-such-snapshot.json";
    const std::string malformed = Write("malformed-snapshot.json", R"({"wmi": 1})");
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {missing, "cannot read " + missing + ": "},
        {::testing::TempDir(), "cannot read " + ::testing::TempDir() + ": it is a folder"},
        {malformed, malformed + ": wmi: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(OpenSnapshotMachine(c.path, error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << "whole error: " << error;
    }
}

TEST_F(SnapshotFileTest, ReadsUtf8AndUtf16Files) {
    // The same JSON, with a non-ASCII computer name, is written as UTF-8, as UTF-8 with a byte
    // order mark, and as UTF-16 in both byte orders with their marks; each must give the same
    // name.
    const std::u16string text = u"{\"computerName\": \"K\u00fcche\"}";
    const std::string json = Utf16ToUtf8(text);
    // The byte order marks for little-endian and big-endian UTF-16.
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    for (char16_t unit : text) {
        // UTF-16LE writes each code unit's low byte first and big-endian its high byte; every
        // character here fits in one unit.
        utf16le += static_cast<char>(unit & 0xFF);
        utf16le += static_cast<char>(unit >> 8);
        utf16be += static_cast<char>(unit >> 8);
        utf16be += static_cast<char>(unit & 0xFF);
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf8.json", json},
        {"utf8-bom.json", "\xEF\xBB\xBF" + json},
        {"utf16le.json", utf16le},
        {"utf16be.json", utf16be},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        std::unique_ptr<Machine> machine = OpenSnapshotMachine(Write(c.name, c.bytes), error);
        ASSERT_TRUE(machine) << error;
        EXPECT_EQ(machine->ComputerDnsName(), u"K\u00fcche");
    }
}

}  // namespace
