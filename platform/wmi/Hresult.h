/*
 * Declares in namespace win the result type and the codes the scan deals with, as signed 32-bit
 * values equal to the system's, so code outside the Windows implementation needs no system header.
 * Each name that <windows.h> may define as a macro is saved and undefined before the declarations
 * and restored after them. This lets the header sit on either side of a system include without
 * changing what the system macros mean afterwards.
 */
#pragma once

#include <cstdint>

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both. It uses the macros there,
// whose values are ours.
#pragma push_macro("HRESULT")
#undef HRESULT
#pragma push_macro("S_OK")
#undef S_OK
#pragma push_macro("S_FALSE")
#undef S_FALSE
#pragma push_macro("E_OUTOFMEMORY")
#undef E_OUTOFMEMORY
#pragma push_macro("E_INVALIDARG")
#undef E_INVALIDARG
#pragma push_macro("E_FAIL")
#undef E_FAIL
#pragma push_macro("RPC_E_CHANGED_MODE")
#undef RPC_E_CHANGED_MODE
#pragma push_macro("REGDB_E_CLASSNOTREG")
#undef REGDB_E_CLASSNOTREG
#pragma push_macro("DISP_E_TYPEMISMATCH")
#undef DISP_E_TYPEMISMATCH
#pragma push_macro("DISP_E_BADVARTYPE")
#undef DISP_E_BADVARTYPE
#pragma push_macro("DISP_E_OVERFLOW")
#undef DISP_E_OVERFLOW
#pragma push_macro("DISP_E_BADINDEX")
#undef DISP_E_BADINDEX
#pragma push_macro("WBEM_S_FALSE")
#undef WBEM_S_FALSE
#pragma push_macro("WBEM_S_TIMEDOUT")
#undef WBEM_S_TIMEDOUT
#pragma push_macro("WBEM_S_NO_MORE_DATA")
#undef WBEM_S_NO_MORE_DATA
#pragma push_macro("WBEM_E_FAILED")
#undef WBEM_E_FAILED
#pragma push_macro("WBEM_E_NOT_FOUND")
#undef WBEM_E_NOT_FOUND
#pragma push_macro("WBEM_E_ACCESS_DENIED")
#undef WBEM_E_ACCESS_DENIED
#pragma push_macro("WBEM_E_OUT_OF_MEMORY")
#undef WBEM_E_OUT_OF_MEMORY
#pragma push_macro("WBEM_E_INVALID_PARAMETER")
#undef WBEM_E_INVALID_PARAMETER
#pragma push_macro("WBEM_E_INVALID_NAMESPACE")
#undef WBEM_E_INVALID_NAMESPACE
#pragma push_macro("WBEM_E_INVALID_CLASS")
#undef WBEM_E_INVALID_CLASS
#pragma push_macro("WBEM_E_TRANSPORT_FAILURE")
#undef WBEM_E_TRANSPORT_FAILURE
#pragma push_macro("WBEM_E_UNEXPECTED")
#undef WBEM_E_UNEXPECTED

namespace win {

// Result codes of the system interfaces the scan talks to, with their Windows values.
using HRESULT = std::int32_t;

// Reinterprets the unsigned bit pattern as the signed type. A code written with its top bit set,
// as every error code below is, therefore comes out negative.
constexpr HRESULT MakeHresult(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}
// Only the sign decides, as with the system's FAILED. S_FALSE (1), WBEM_S_TIMEDOUT and
// WBEM_S_NO_MORE_DATA are positive, so they count as successes.
constexpr bool Failed(HRESULT result) {
    return result < 0;
}

// Code that compares a result with S_OK, as the in-memory runtime does, treats S_FALSE and the
// other positive codes as results of their own. Failed treats them all as success.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057);
inline constexpr HRESULT E_FAIL = MakeHresult(0x80004005);
inline constexpr HRESULT RPC_E_CHANGED_MODE = MakeHresult(0x80010106);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = MakeHresult(0x8002000B);

// Equal in value to S_FALSE, so a comparison against either name accepts both.
inline constexpr HRESULT WBEM_S_FALSE = 1;
// Written without MakeHresult because a value below the top bit already fits the signed type.
inline constexpr HRESULT WBEM_S_TIMEDOUT = 0x40004;
inline constexpr HRESULT WBEM_S_NO_MORE_DATA = 0x40005;
inline constexpr HRESULT WBEM_E_FAILED = MakeHresult(0x80041001);
inline constexpr HRESULT WBEM_E_NOT_FOUND = MakeHresult(0x80041002);
inline constexpr HRESULT WBEM_E_ACCESS_DENIED = MakeHresult(0x80041003);
inline constexpr HRESULT WBEM_E_OUT_OF_MEMORY = MakeHresult(0x80041006);
inline constexpr HRESULT WBEM_E_INVALID_PARAMETER = MakeHresult(0x80041008);
inline constexpr HRESULT WBEM_E_INVALID_NAMESPACE = MakeHresult(0x8004100E);
inline constexpr HRESULT WBEM_E_INVALID_CLASS = MakeHresult(0x80041010);
inline constexpr HRESULT WBEM_E_TRANSPORT_FAILURE = MakeHresult(0x80041015);
inline constexpr HRESULT WBEM_E_UNEXPECTED = MakeHresult(0x8004101D);

}  // namespace win
#pragma pop_macro("WBEM_E_UNEXPECTED")
#pragma pop_macro("WBEM_E_TRANSPORT_FAILURE")
#pragma pop_macro("WBEM_E_INVALID_CLASS")
#pragma pop_macro("WBEM_E_INVALID_NAMESPACE")
#pragma pop_macro("WBEM_E_INVALID_PARAMETER")
#pragma pop_macro("WBEM_E_OUT_OF_MEMORY")
#pragma pop_macro("WBEM_E_ACCESS_DENIED")
#pragma pop_macro("WBEM_E_NOT_FOUND")
#pragma pop_macro("WBEM_E_FAILED")
#pragma pop_macro("WBEM_S_NO_MORE_DATA")
#pragma pop_macro("WBEM_S_TIMEDOUT")
#pragma pop_macro("WBEM_S_FALSE")
#pragma pop_macro("DISP_E_BADINDEX")
#pragma pop_macro("DISP_E_OVERFLOW")
#pragma pop_macro("DISP_E_BADVARTYPE")
#pragma pop_macro("DISP_E_TYPEMISMATCH")
#pragma pop_macro("REGDB_E_CLASSNOTREG")
#pragma pop_macro("RPC_E_CHANGED_MODE")
#pragma pop_macro("E_FAIL")
#pragma pop_macro("E_INVALIDARG")
#pragma pop_macro("E_OUTOFMEMORY")
#pragma pop_macro("S_FALSE")
#pragma pop_macro("S_OK")
#pragma pop_macro("HRESULT")
