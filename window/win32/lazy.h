// Functions of Windows libraries that the program needs only now and then
// (COM for the accessibility service and the 200 % background's decoder), so
// that starting the program does not load those libraries.
#pragma once

#include <windows.h>

namespace headwright::win32 {

// The function `name` of the library `dll`, loading it the first time; null if
// either is missing.
template <typename Function> Function* Lazy(const wchar_t* dll, const char* name) {
    HMODULE library = LoadLibraryW(dll);
    return library
               ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)))
               : nullptr;
}

} // namespace headwright::win32
