#include "tests/support/TestSystem.h"

#include <windows.h>

#include <cstdlib>

namespace test_system {

bool RunOnStack(std::size_t stackBytes, const std::function<void()>& work) {
    auto run = [](void* argument) -> DWORD {
        (*static_cast<const std::function<void()>*>(argument))();
        return 0;
    };
    // Without the flag the size would be only what is committed at first, not the limit.
    HANDLE thread =
        CreateThread(nullptr, stackBytes, run, const_cast<std::function<void()>*>(&work),
                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    bool ended = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
    CloseHandle(thread);
    return ended;
}

void SetVariable(const std::string& name, const std::optional<std::string>& value) {
    // The C library's copy of the environment is what getenv reads; an empty value removes.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
}

}  // namespace test_system
