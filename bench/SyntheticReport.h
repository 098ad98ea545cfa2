#pragma once

#include <string>

// A report with `processes` running programs and four times as many applications, beside a
// few ordinary sections; the same text for the same number.
std::u16string SyntheticReport(int processes);
