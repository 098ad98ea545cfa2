#pragma once

struct CThreadData;
class Xml_Maker_StraightThrough;

// Writes the Report element and its eight header values at the writer's current level and
// leaves the writer there, so that the next element becomes Report's sibling.
void WriteReportHeader(const CThreadData& data, Xml_Maker_StraightThrough& writer);
