#pragma once

#include <span>
#include <string_view>

// A class the scan collects and the text the progress window shows while it is collected.
struct ScanStep {
    std::u16string_view className;
    unsigned textId;
};

// The classes of a scan in the order they are collected and written: the one list a class is
// added to (with its progress text), and the one a machine's classes are held against.
std::span<const ScanStep> ScanSteps();
