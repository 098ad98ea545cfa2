/*
 * Sets up a section writer's shared state: it keeps the writer, allocates two empty string lists
 * and becomes ready only if both steps succeed, else records why in its status.
 */
#include "collect/Report.h"

#include <new>

namespace {

// The lists grow by this many entries at a time.
constexpr std::size_t kListBlockSize = 10;

std::unique_ptr<std::vector<std::u16string>> NewStringList() {
    // With nothrow a failed allocation yields null, reported as the out-of-memory status.
    auto list = std::unique_ptr<std::vector<std::u16string>>(new (std::nothrow)
                                                                 std::vector<std::u16string>());
    if (list) {
        list->reserve(kListBlockSize);
    }
    return list;
}

}  // namespace

Report::Report(Xml_Maker_StraightThrough* writer) : m_pWriter(writer) {
    if (!writer) {
        m_dwStatus = kStatusNoWriter;
        return;
    }
    m_pFirstList = NewStringList();
    m_pSecondList = NewStringList();
    if (!m_pFirstList || !m_pSecondList) {
        m_dwStatus = kStatusOutOfMemory;
        return;
    }
    m_bReady = true;
}
