#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// What the tests need of the system they run on beyond the standard library; each system's
// test folder (tests/platform/posix, tests/platform/windows) implements it.
namespace test_system {

// Runs `work` on a new thread with a stack of `stackBytes` and waits for it to end; false when
// no such thread could be started.
bool RunOnStack(std::size_t stackBytes, const std::function<void()>& work);

// Sets an environment variable of this process, or removes it when `value` is nothing.
void SetVariable(const std::string& name, const std::optional<std::string>& value);

}  // namespace test_system
