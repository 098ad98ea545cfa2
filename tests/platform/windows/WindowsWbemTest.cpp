// Against the system's own management service (Wine's, in the tests' prefix): what it has, it
// gives with real values; what it lacks, it gives as a class without instances.
#include <windows.h>

#include <wbemcli.h>

#include "platform/windows/wmi/WindowsWbem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "collect/WMIReport.h"
#include "platform/devices/Devices.h"
#include "report/NXmlParser.h"
#include "report/Xml_Maker_StraightThrough.h"
#include "tests/report/AttributeOf.h"

namespace {

// Every fixture connection and every test query uses this namespace.
constexpr std::u16string_view kNamespace = u"ROOT\\CIMV2";

// Classes expected to give at least one instance under the test prefix's service.
constexpr std::u16string_view kClassesWineHas[] = {
    u"Win32_ComputerSystem",
    u"Win32_DesktopMonitor",
    u"Win32_DiskDrive",
    u"Win32_LogicalDisk",
    u"Win32_PhysicalMemory",
    u"Win32_Processor",
    u"Win32_BIOS",
    u"Win32_BaseBoard",
    u"Win32_NetworkAdapterConfiguration",
    u"Win32_OperatingSystem",
    u"Win32_Process",
};

// Classes that enumerate without error but are expected to give no instances.
constexpr std::u16string_view kClassesWineLacks[] = {
    u"Win32_FloppyDrive",       u"Win32_CDROMDrive",    u"Win32_CacheMemory",
    u"Win32_MotherboardDevice", u"Win32_OnBoardDevice", u"Win32_Bus",
    u"Win32_IRQResource",       u"Win32_IDEController", u"Win32_SCSIController",
};

// The type Windows documents for a value of each CIM type.
VARTYPE DocumentedVartype(CIMTYPE baseType) {
    // A CIM_UINT32 value is expected as a signed VT_I4. A 64-bit value such as CIM_UINT64 falls to
    // the default and comes as text, so TotalPhysicalMemory is compared as a decimal string
    // further down.
    switch (baseType) {
        case CIM_SINT8:
        case CIM_SINT16:
        case CIM_CHAR16:
            return VT_I2;
        case CIM_UINT8:
            return VT_UI1;
        case CIM_UINT16:
        case CIM_SINT32:
        case CIM_UINT32:
            return VT_I4;
        case CIM_BOOLEAN:
            return VT_BOOL;
        default:
            return VT_BSTR;  // strings, dates, references and 64-bit numbers
    }
}

std::string Narrow(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

// Copies wide units up to the terminating null, one for one, relying on wchar_t being 16 bits on
// Windows.
std::u16string Wide(const wchar_t* text) {
    return std::u16string(text, text + wcslen(text));
}

// One name, value and CIM type, as a single step of an instance's property enumeration yields
// them.
struct Property {
    std::u16string name;
    Variant value;
    win::CIMTYPE type;
};

class ManagementServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A result of S_OK means the thread joined anew. A result that is not a failure but is not
        // S_OK, such as S_FALSE, means it was already in an apartment, and security is then left
        // as it is.
        win::HRESULT joined = runtime->InitializeMultithreaded();
        ASSERT_FALSE(win::Failed(joined));
        if (joined == S_OK) {
            ASSERT_FALSE(win::Failed(runtime->InitializeSecurity()));
        }
        // The locator must exist before it can connect, and every test queries through the
        // services it yields.
        ASSERT_EQ(runtime->CreateLocator(locator), S_OK);
        ASSERT_EQ(locator->ConnectServer(kNamespace, services), S_OK);
        ASSERT_TRUE(services);
    }

    void TearDown() override {
        // Objects obtained through the runtime are released, services first, before the thread
        // leaves it.
        services.reset();
        locator.reset();
        runtime->Uninitialize();
    }

    // Problems are recorded with EXPECT and ADD_FAILURE rather than ASSERT, so the caller still
    // gets whatever instances were read. Without an enumerator the result is an empty vector.
    std::vector<std::unique_ptr<WbemClassObject>> Instances(std::u16string_view className) {
        std::vector<std::unique_ptr<WbemClassObject>> instances;
        std::unique_ptr<WbemEnumerator> enumerator;
        std::optional<std::u16string> description;
        win::HRESULT query = services->CreateInstanceEnum(className, WBEM_FLAG_FORWARD_ONLY,
                                                          enumerator, description);
        EXPECT_EQ(query, S_OK) << Narrow(className);
        if (!enumerator) {
            ADD_FAILURE() << "no enumerator for " << Narrow(className);
            return instances;
        }
        for (;;) {
            std::unique_ptr<WbemClassObject> instance;
            win::HRESULT next = enumerator->Next(5000, instance);
            // Any result other than S_OK ends the loop; the expected end is WBEM_S_FALSE with no
            // instance handed back.
            if (next != S_OK) {
                EXPECT_EQ(next, WBEM_S_FALSE) << Narrow(className);
                EXPECT_FALSE(instance);
                return instances;
            }
            EXPECT_TRUE(instance);
            instances.push_back(std::move(instance));
        }
    }

    static std::vector<Property> Properties(WbemClassObject& instance) {
        std::vector<Property> properties;
        // WBEM_FLAG_NONSYSTEM_ONLY leaves out the "__" system properties, which the first test
        // below relies on.
        EXPECT_EQ(instance.BeginEnumeration(WBEM_FLAG_NONSYSTEM_ONLY), S_OK);
        for (;;) {
            Property property;
            win::HRESULT next = instance.Next(property.name, property.value, property.type);
            if (next != S_OK) {
                // The normal end of the properties is WBEM_S_NO_MORE_DATA; any other code also
                // stops the loop but fails the expectation.
                EXPECT_EQ(next, WBEM_S_NO_MORE_DATA);
                break;
            }
            properties.push_back(std::move(property));
        }
        EXPECT_EQ(instance.EndEnumeration(), S_OK);
        return properties;
    }

    // The property's text; nothing when it cannot be had as text.
    static std::optional<std::u16string> Text(WbemClassObject& instance, std::u16string_view name) {
        Variant value;
        // A null value fails the VT_BSTR check, so a property that is present but null reads as
        // nothing, the same as a missing one.
        if (instance.Get(name, value, nullptr) != S_OK || value.vt() != VT_BSTR) {
            return std::nullopt;
        }
        return value.Text();
    }

    static std::optional<std::int32_t> Number(WbemClassObject& instance, std::u16string_view name) {
        Variant value;
        // Only a VT_I4 value counts, which by DocumentedVartype covers CIM_UINT16, CIM_SINT32 and
        // CIM_UINT32, such as DriveType and ProcessId.
        if (instance.Get(name, value, nullptr) != S_OK || value.vt() != VT_I4) {
            return std::nullopt;
        }
        return value.Integer();
    }

    // Created when the fixture is constructed, before SetUp joins the apartment through it, and
    // destroyed after TearDown, as the last of the three members.
    std::unique_ptr<ComRuntime> runtime = MakeWindowsComRuntime();
    std::unique_ptr<WbemLocator> locator;
    std::unique_ptr<WbemServices> services;
};

TEST_F(ManagementServiceTest, ClassesWineHasGiveInstancesWhoseValuesHaveTheirDocumentedTypes) {
    for (std::u16string_view className : kClassesWineHas) {
        SCOPED_TRACE(Narrow(className));
        std::vector<std::unique_ptr<WbemClassObject>> instances = Instances(className);
        ASSERT_FALSE(instances.empty());
        for (const auto& instance : instances) {
            std::vector<Property> properties = Properties(*instance);
            EXPECT_FALSE(properties.empty());
            for (const Property& property : properties) {
                SCOPED_TRACE(Narrow(property.name));
                EXPECT_FALSE(property.name.starts_with(u"__")) << "a system property";
                // A null value has no type to check against its CIM type.
                if (property.value.vt() == VT_NULL) {
                    continue;
                }
                // The array flag is cleared before the lookup: CIM_STRING | CIM_FLAG_ARRAY maps
                // through CIM_STRING to VT_BSTR, and the value must then be VT_ARRAY | VT_BSTR.
                VARTYPE documented = DocumentedVartype(property.type & ~CIM_FLAG_ARRAY);
                if (!(property.type & CIM_FLAG_ARRAY)) {
                    EXPECT_EQ(property.value.vt(), documented);
                    continue;
                }
                ASSERT_EQ(property.value.vt(), VT_ARRAY | documented);
                ASSERT_NE(property.value.ArrayValue(), nullptr);
                // Arrays must have a single dimension, and each element must have the base type.
                EXPECT_EQ(property.value.ArrayValue()->GetDim(), 1u);
                for (const Variant& element : property.value.ArrayValue()->Elements()) {
                    EXPECT_EQ(element.vt(), documented);
                }
            }
        }
    }
}

// Names as Windows spells them: the service matches them without regard to case (Wine spells
// some "DeviceId" and "ProcessID").
TEST_F(ManagementServiceTest, PropertiesTheReportShowsAreThereWithTheirCimTypes) {
    const struct {
        std::u16string_view className;
        std::u16string_view property;
        CIMTYPE type;
    } cases[] = {
        {u"Win32_ComputerSystem", u"TotalPhysicalMemory", CIM_UINT64},
        {u"Win32_DesktopMonitor", u"PixelsPerXLogicalInch", CIM_UINT32},
        {u"Win32_DiskDrive", u"DeviceID", CIM_STRING},
        {u"Win32_DiskDrive", u"Size", CIM_UINT64},
        {u"Win32_LogicalDisk", u"DriveType", CIM_UINT32},
        {u"Win32_PhysicalMemory", u"Capacity", CIM_UINT64},
        {u"Win32_PhysicalMemory", u"FormFactor", CIM_UINT16},
        {u"Win32_Processor", u"Architecture", CIM_UINT16},
        {u"Win32_Processor", u"DeviceID", CIM_STRING},
        {u"Win32_BIOS", u"ReleaseDate", CIM_DATETIME},
        {u"Win32_BIOS", u"SystemBiosMajorVersion", CIM_UINT8},
        {u"Win32_BaseBoard", u"Product", CIM_STRING},
        {u"Win32_NetworkAdapterConfiguration", u"IPEnabled", CIM_BOOLEAN},
        {u"Win32_NetworkAdapterConfiguration", u"DNSServerSearchOrder",
         CIM_STRING | CIM_FLAG_ARRAY},
        {u"Win32_OperatingSystem", u"CurrentTimeZone", CIM_SINT16},
        {u"Win32_Process", u"ProcessId", CIM_UINT32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.className) + "." + Narrow(c.property));
        std::vector<std::unique_ptr<WbemClassObject>> instances = Instances(c.className);
        ASSERT_FALSE(instances.empty());
        Variant value;
        win::CIMTYPE type = 0;
        // Only the first instance is read, and the CIM type that Get returns must match exactly,
        // array flag included.
        ASSERT_EQ(instances.front()->Get(c.property, value, &type), S_OK);
        EXPECT_EQ(type, c.type);
        // A null value still has its CIM type checked, but its Variant type is not.
        if (value.vt() != VT_NULL) {
            VARTYPE documented = DocumentedVartype(c.type & ~CIM_FLAG_ARRAY);
            EXPECT_EQ(value.vt(), (c.type & CIM_FLAG_ARRAY) ? VT_ARRAY | documented : documented);
        }
    }
}

TEST_F(ManagementServiceTest, PropertyNamesMatchWithoutRegardToCaseAndAnUnknownOneIsNotFound) {
    std::vector<std::unique_ptr<WbemClassObject>> disks = Instances(u"Win32_DiskDrive");
    ASSERT_FALSE(disks.empty());
    std::optional<std::u16string> device = Text(*disks.front(), u"DeviceID");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->empty());
    // The lower-case and upper-case spellings must give the same text as the mixed-case one.
    EXPECT_EQ(Text(*disks.front(), u"deviceid"), device);
    EXPECT_EQ(Text(*disks.front(), u"DEVICEID"), device);
    Variant value;
    EXPECT_EQ(disks.front()->Get(u"NoSuchProperty", value, nullptr), WBEM_E_NOT_FOUND);
}

TEST_F(ManagementServiceTest, ClassesWineLacksGiveNoInstances) {
    for (std::u16string_view className : kClassesWineLacks) {
        SCOPED_TRACE(Narrow(className));
        EXPECT_TRUE(Instances(className).empty());
    }
}

TEST_F(ManagementServiceTest, ProcessListHoldsThisProcessUnderItsFileName) {
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    std::u16string path = Wide(module);
    // If the path had no slash of either kind, find_last_of would give npos, npos + 1 would wrap
    // to 0, and the whole path would be kept.
    std::u16string fileName = path.substr(path.find_last_of(u"\\/") + 1);
    bool found = false;
    for (const auto& process : Instances(u"Win32_Process")) {
        // Number gives nothing when ProcessId is not VT_I4, and an empty optional never equals the
        // id, so that process is simply passed over.
        if (Number(*process, u"ProcessId") == static_cast<std::int32_t>(GetCurrentProcessId())) {
            found = true;
            std::optional<std::u16string> name = Text(*process, u"Name");
            ASSERT_TRUE(name);
            EXPECT_TRUE(EqualsIgnoringAsciiCase(*name, fileName)) << Narrow(*name);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ManagementServiceTest, OperatingSystemIsTheOneTheSystemReports) {
    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    // The size field tells the call which structure it was given, so the extended one is filled
    // through the plain pointer. Versions 6, 1 and 7601 would give "6.1.7601".
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)));
    std::u16string expected = AsciiToUtf16(std::to_string(version.dwMajorVersion) + "." +
                                           std::to_string(version.dwMinorVersion) + "." +
                                           std::to_string(version.dwBuildNumber));
    wchar_t systemFolder[MAX_PATH] = {};
    ASSERT_GT(GetSystemDirectoryW(systemFolder, MAX_PATH), 0u);

    std::vector<std::unique_ptr<WbemClassObject>> systems = Instances(u"Win32_OperatingSystem");
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(Text(*systems.front(), u"Version"), expected);
    // An empty service-pack string must come back as an empty text; a null value would read as
    // nothing and not match.
    EXPECT_EQ(Text(*systems.front(), u"CSDVersion"), Wide(version.szCSDVersion));
    std::optional<std::u16string> folder = Text(*systems.front(), u"SystemDirectory");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(EqualsIgnoringAsciiCase(*folder, Wide(systemFolder))) << Narrow(*folder);
}

TEST_F(ManagementServiceTest, ComputerSystemIsThisComputerWithItsMemory) {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The size counts the terminating null on the way in; the call sets it to the name's length.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(name, &size));
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(GlobalMemoryStatusEx(&memory));

    std::vector<std::unique_ptr<WbemClassObject>> computers = Instances(u"Win32_ComputerSystem");
    ASSERT_EQ(computers.size(), 1u);
    std::optional<std::u16string> computerName = Text(*computers.front(), u"Name");
    ASSERT_TRUE(computerName);
    EXPECT_TRUE(EqualsIgnoringAsciiCase(*computerName, Wide(name))) << Narrow(*computerName);
    // A 64-bit value comes as text, so 8589934592 bytes is expected as "8589934592".
    EXPECT_EQ(Text(*computers.front(), u"TotalPhysicalMemory"),
              AsciiToUtf16(std::to_string(memory.ullTotalPhys)));
}

TEST_F(ManagementServiceTest, LogicalDisksAreDrivesOfTheirTypeWithNoMoreFreeThanTheirSize) {
    DWORD drives = GetLogicalDrives();
    std::vector<std::unique_ptr<WbemClassObject>> disks = Instances(u"Win32_LogicalDisk");
    ASSERT_FALSE(disks.empty());
    for (const auto& disk : disks) {
        std::optional<std::u16string> device = Text(*disk, u"DeviceID");
        ASSERT_TRUE(device);
        SCOPED_TRACE(Narrow(*device));
        ASSERT_EQ(device->size(), 2u);
        ASSERT_EQ((*device)[1], u':');
        // "C:" gives 2, which must be set in the logical-drive mask as bit value 4.
        int letter = (*device)[0] - u'A';
        ASSERT_TRUE(letter >= 0 && letter < 26);
        EXPECT_TRUE(drives & (1u << letter));
        // GetDriveTypeW takes the root with its backslash, as in "C:\".
        std::wstring root{static_cast<wchar_t>((*device)[0]), L':', L'\\'};
        EXPECT_EQ(Number(*disk, u"DriveType"),
                  static_cast<std::int32_t>(GetDriveTypeW(root.c_str())));
        std::optional<std::u16string> size = Text(*disk, u"Size");
        std::optional<std::u16string> free = Text(*disk, u"FreeSpace");
        ASSERT_TRUE(size && free);
        // Both sizes arrive as decimal text. std::stoull throws on a text that is not a number,
        // which ends the test with an exception rather than a failed expectation.
        EXPECT_LE(std::stoull(Narrow(*free)), std::stoull(Narrow(*size)));
    }
}

TEST_F(ManagementServiceTest, AnUnknownNamespaceFailsWithItsCode) {
    std::unique_ptr<WbemServices> other;
    // A failed connection leaves the out parameter empty.
    EXPECT_EQ(locator->ConnectServer(u"ROOT\\NOSUCHNAMESPACE", other), WBEM_E_INVALID_NAMESPACE);
    EXPECT_FALSE(other);
}

// A Devices whose ListMonitors always reports failure and fills nothing in.
class NoMonitors : public Devices {
public:
    bool ListMonitors(std::vector<MonitorDevice>&) override { return false; }
};

// Accepts a null parent, so chained lookups need only one null check at the end.
Node* Child(Node* parent, std::u16string_view name) {
    return parent ? parent->FindChildByName(name) : nullptr;
}

// The scan's own connection and class sections over the service, read back as report text.
TEST(WMIReportOnTheService, WritesClassSectionsThatParseWithTheServicesValues) {
    std::unique_ptr<ComRuntime> runtime = MakeWindowsComRuntime();
    NoMonitors monitors;
    Xml_Maker_StraightThrough writer;
    {
        WMIReport report(*runtime, monitors, 0x0409);
        ASSERT_TRUE(report.InitializeWMI());
        writer.AddElement(u"Classes");
        writer.StepDown();
        for (std::u16string_view className : {u"Win32_OperatingSystem", u"Win32_FloppyDrive"}) {
            // The attribute is given before its element; it is read back from the Class node
            // below.
            writer.AddAttribute(u"ClassName", std::u16string(className));
            writer.AddElement(u"Class");
            writer.StepDown();
            // The class's records are written as children of the Class element, between the step
            // down and the step up.
            report.ReportClass(className, writer);
            writer.StepUp();
        }
        writer.StepUp();
    }
    NXmlParser parser;
    parser.Parse(writer.WriteDocument());
    Node* classes = Child(parser.GetDocumentElement(), u"Classes");
    ASSERT_NE(classes, nullptr);
    ASSERT_EQ(classes->GetChildCount(), 2u);
    Node* system = classes->GetChild(0);
    EXPECT_EQ(AttributeOf(*system, u"ClassName"), u"Win32_OperatingSystem");
    // The operating-system class gives a single instance, so it gives a single record.
    ASSERT_EQ(system->GetChildCount(), 1u);
    Node* record = system->GetChild(0);
    EXPECT_EQ(record->GetName(), u"pseudo_Asset");

    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExW(&version));
    Node* versionNode = Child(record, u"Version");
    ASSERT_NE(versionNode, nullptr);
    EXPECT_EQ(Narrow(AttributeOf(*versionNode, u"Value")),
              std::to_string(version.dwMajorVersion) + "." +
                  std::to_string(version.dwMinorVersion) + "." +
                  std::to_string(version.dwBuildNumber));
    // The name's three parts (product, Windows folder, boot partition) become an array; the
    // record keeps the whole text.
    Node* name = Child(record, u"Name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(AttributeOf(*name, u"Type"), u"Array");
    EXPECT_EQ(name->GetChildCount(), 3u);
    // The record's own Name attribute keeps the full text with its '|' separators.
    EXPECT_NE(AttributeOf(*record, u"Name").find(u'|'), std::u16string::npos);
    Node* primary = Child(record, u"Primary");
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(AttributeOf(*primary, u"Value"), u"True");

    Node* floppy = classes->GetChild(1);
    EXPECT_EQ(AttributeOf(*floppy, u"ClassName"), u"Win32_FloppyDrive");
    // A class without instances still gets its Class element, but with no children.
    EXPECT_EQ(floppy->GetChildCount(), 0u);
}

// The scan leaves the apartment it joined, and only that one: a thread that was in another
// apartment before connects through it and is still in it afterwards.
TEST(WMIReportOnTheService, LeavesOnlyTheApartmentItJoined) {
    const struct {
        const char* name;
        std::optional<DWORD> apartmentBefore;
        // S_FALSE here means the thread is still in the single-threaded apartment it joined before
        // the report ran.
        HRESULT joiningAfter;  // a thread in no apartment joins anew (S_OK), one in one counts
    } cases[] = {
        {"no apartment", std::nullopt, S_OK},
        {"single-threaded apartment", COINIT_APARTMENTTHREADED, S_FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new thread for each case, so the test thread's apartment stays untouched and each case
        // starts with a thread in no apartment.
        std::thread worker([&c] {
            if (c.apartmentBefore) {
                // An ASSERT inside the lambda returns only from the lambda, not from the test.
                ASSERT_EQ(CoInitializeEx(nullptr, *c.apartmentBefore), S_OK);
            }
            {
                std::unique_ptr<ComRuntime> runtime = MakeWindowsComRuntime();
                NoMonitors monitors;
                WMIReport report(*runtime, monitors, 0x0409);
                EXPECT_TRUE(report.InitializeWMI());
                report.UninitializeWMI();
            }
            DWORD apartment = c.apartmentBefore.value_or(COINIT_MULTITHREADED);
            // Joining again shows what the report left behind. For the first case, S_OK means the
            // report left the apartment it joined. For the second, S_FALSE means the earlier
            // apartment is still there.
            EXPECT_EQ(CoInitializeEx(nullptr, apartment), c.joiningAfter);
            // Each successful join, S_OK or S_FALSE, is matched by its own leave, and so is the
            // join made before the report.
            CoUninitialize();
            if (c.apartmentBefore) {
                CoUninitialize();
            }
        });
        worker.join();
    }
}

}  // namespace
