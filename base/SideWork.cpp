/*
 * Runs the work on a new thread, or inline when none can start; the destructor waits for it.
 */
#include "base/SideWork.h"

#include <system_error>

SideWork::SideWork(const std::function<void()>& work) {
    if (!work) {
        return;
    }
    try {
        m_thread = std::thread(work);
    } catch (const std::system_error&) {
        work();
    }
}

SideWork::~SideWork() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
