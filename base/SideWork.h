#pragma once

#include <functional>
#include <thread>

// Work that runs on a thread of its own while its owner goes on with other work, and is waited
// for when the owner's scope ends. When no thread can be started the work runs at once, in the
// constructor; an empty function is no work.
class SideWork {
public:
    explicit SideWork(const std::function<void()>& work);
    ~SideWork();
    SideWork(const SideWork&) = delete;
    SideWork& operator=(const SideWork&) = delete;

private:
    std::thread m_thread;
};
