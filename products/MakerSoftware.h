#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Machine;
class Registry;
class Xml_Maker_StraightThrough;

// The report's maker-software section: a Class "Veltrona Software" with one group per maker
// product found, the program itself always among them.

// Whether any maker product is installed; the program itself counts, so always true.
bool IsAnyVeltronaProductInstalled(Machine& machine);

// Writes the section at the writer's position: the twelve groups in their order.
// `programPath` is the full path of the running program.
void ReportVeltronaSoftware(Machine& machine, Xml_Maker_StraightThrough& writer,
                            std::u16string_view programPath);

// The product groups, each true when its product was found (and its group written).
bool ReportQuorvane(Xml_Maker_StraightThrough& writer, std::u16string_view programPath);
enum class LoadIn { Runwarden, Sleepwise, Gatekind };
bool ReportLoadIn(Machine& machine, Xml_Maker_StraightThrough& writer, LoadIn loadIn);
bool ReportRunwarden(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportSleepwise(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportParlance(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportGatekind(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportHubdesk(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportHubdeskAgent(Machine& machine, Xml_Maker_StraightThrough& writer);
bool ReportNovellPlugins(Machine& machine, Xml_Maker_StraightThrough& writer);

// Runwarden's filter drivers that are loaded, as pairs "Name", "Path" and "Status" per driver;
// false when none is, or the system folder or the loaded drivers cannot be read.
bool GetLoadedDriverStatus(Machine& machine,
                           std::vector<std::pair<std::u16string, std::u16string>>& result);

// Parlance's channels: the group channels each followed by a blank when group channels are in
// use, else the one channel number ("0" when there is none).
std::u16string GetClassroomChannels(Registry& registry);

// The folder of the program in Runwarden's document command: from the command's second
// character up to its last backslash; the whole command without one.
std::u16string RosterCommandFolder(std::u16string_view command);
