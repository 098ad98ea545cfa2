#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Xml_Maker_StraightThrough;

// Base of the writers of the maker's product sections. A derived writer is usable only while
// IsReady() holds; its status code says why not.
class Report {
public:
    static constexpr std::uint32_t kStatusOk = 0;
    static constexpr std::uint32_t kStatusOutOfMemory = 14;  // ERROR_OUTOFMEMORY
    static constexpr std::uint32_t kStatusNoWriter = 87;     // ERROR_INVALID_PARAMETER

    explicit Report(Xml_Maker_StraightThrough* writer);
    virtual ~Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Writes the section's rows at the writer's current level; false, writing nothing, when the
    // writer is not ready.
    virtual bool WriteSection() = 0;

    std::uint32_t GetStatus() const { return m_dwStatus; }
    bool IsReady() const { return m_bReady; }

protected:
    using StringList = std::vector<std::u16string>;

    std::uint32_t m_dwStatus = kStatusOk;
    bool m_bReady = false;
    // Two lists for the derived writers' own use (folders and drives they have found).
    std::unique_ptr<StringList> m_pFirstList;
    std::unique_ptr<StringList> m_pSecondList;
    Xml_Maker_StraightThrough* m_pWriter;
};
