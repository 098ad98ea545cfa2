#pragma once

#include <span>
#include <vector>

#include "platform/wmi/MemoryWbem.h"

// How this machine fills one class: the facts of each instance are read first (one record per
// instance), then each declared property, in declaration order, is made from them. Adding a
// property is one line of a class's table.
template <typename Facts>
struct PropertyDeclaration {
    const char16_t* name;
    win::CIMTYPE type;
    Variant (*fill)(const Facts& facts);
};

template <typename Facts>
WmiClass BuildClass(const std::vector<Facts>& records,
                    std::span<const PropertyDeclaration<Facts>> declarations) {
    WmiClass wmiClass;
    wmiClass.instances.reserve(records.size());
    for (const Facts& facts : records) {
        WmiInstance instance;
        instance.properties.reserve(declarations.size());
        for (const PropertyDeclaration<Facts>& declaration : declarations) {
            instance.properties.push_back(
                WmiProperty{declaration.name, declaration.type, declaration.fill(facts)});
        }
        wmiClass.instances.push_back(std::move(instance));
    }
    return wmiClass;
}
