#include "report/AttributeMap.h"

#include <algorithm>
#include <iterator>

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
    auto byName = [](const Entry& a, const Entry& b) {
        return std::u16string_view(a.first) < std::u16string_view(b.first);
    };
    // Text this program wrote is in name order already, so sorting is the exception.
    if (!std::is_sorted(list.begin(), list.end(), byName)) {
        std::stable_sort(list.begin(), list.end(), byName);
    }
    // Of equal names, keep the last given, in place, then take over the list's storage.
    auto kept = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (kept != list.begin() && std::prev(kept)->first == it->first) {
            std::prev(kept)->second = std::move(it->second);
        } else {
            if (kept != it) {
                *kept = std::move(*it);
            }
            ++kept;
        }
    }
    list.erase(kept, list.end());
    entries = std::move(list);
}
