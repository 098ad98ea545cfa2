#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The attributes of one element: one value per name, kept ordered by name (ordinal comparison
// of UTF-16 code units). Elements carry a handful of attributes, so a sorted vector beats a
// tree of separately allocated nodes for both building and writing.
class AttributeMap {
public:
    using Entry = std::pair<std::u16string, std::u16string>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Creates or replaces the value of `name`.
    void Set(std::u16string name, std::u16string value);

    // Replaces every attribute with `list`, in any order; of a name given twice the later value
    // stays. Sorting once keeps a hostile element with a million attributes in descending order
    // from costing a million insertions in the middle.
    void Assign(std::vector<Entry>&& list);

    // The value of `name`, or null when there is none.
    const std::u16string* Find(std::u16string_view name) const;

    void Clear() { entries.clear(); }
    bool Empty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    // Index of the first entry whose name is not less than `name`.
    std::size_t LowerBound(std::u16string_view name) const;

    std::vector<Entry> entries;
};
