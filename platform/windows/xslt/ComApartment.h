#pragma once

#include <windows.h>

#include <objbase.h>

// This thread's membership of a COM apartment for as long as the object lives. A thread not yet
// in one joins the multithreaded apartment; a thread already in one (a window's thread) stays in
// its own, which every object used here works in.
class ComApartment {
public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // The thread can use COM objects.
    bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};
