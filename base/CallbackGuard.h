#pragma once

#include <utility>

// Runs the work of a callback that a C library calls, so that no exception crosses the
// library: a throw (out of memory, most likely) sets `failed` for the caller to report, and
// the callback gives `abort`, the value that makes the library stop its transfer or load.
template <typename Result, typename Work>
Result GuardCallback(bool& failed, Result abort, Work&& work) noexcept {
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        failed = true;
        return abort;
    }
}

// The same for a callback that returns nothing.
template <typename Work>
void GuardCallback(bool& failed, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        failed = true;
    }
}
