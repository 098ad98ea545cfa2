#include "report/AttributeMap.h"

#include <algorithm>

std::size_t AttributeMap::LowerBound(std::u16string_view name) const {
    // Attributes usually arrive in name order (the parser reads written text, the writer sorts),
    // so check the end first and skip the search.
    if (entries.empty() || std::u16string_view(entries.back().first) < name) {
        return entries.size();
    }
    auto position = std::lower_bound(entries.begin(), entries.end(), name,
                                     [](const Entry& entry, std::u16string_view key) {
                                         return std::u16string_view(entry.first) < key;
                                     });
    return static_cast<std::size_t>(position - entries.begin());
}

void AttributeMap::Set(std::u16string name, std::u16string value) {
    std::size_t index = LowerBound(name);
    if (index < entries.size() && entries[index].first == name) {
        entries[index].second = std::move(value);
        return;
    }
    entries.emplace(entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(name),
                    std::move(value));
}

const std::u16string* AttributeMap::Find(std::u16string_view name) const {
    std::size_t index = LowerBound(name);
    if (index < entries.size() && entries[index].first == name) {
        return &entries[index].second;
    }
    return nullptr;
}

void AttributeMap::Assign(std::vector<Entry>&& list) {
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        return std::u16string_view(a.first) < std::u16string_view(b.first);
    });
    // Of equal names, keep the last given: move it onto the first of its run, then drop the rest.
    entries.clear();
    entries.reserve(list.size());
    for (auto& entry : list) {
        if (!entries.empty() && entries.back().first == entry.first) {
            entries.back().second = std::move(entry.second);
        } else {
            entries.push_back(std::move(entry));
        }
    }
}
