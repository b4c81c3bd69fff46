// Functions of Windows libraries that the program needs only now and then, so
// that starting the program does not load those libraries: COM, to tell the
// accessibility service each control's name and description
// (screenreader/descriptions.cpp) and to decode the 200 % background
// (background.cpp, with the imaging component's converter); and UI Automation
// with its string functions, to announce what Tags and Clear did
// (screenreader/announce.cpp). `Exported` also serves the Windows 10 functions
// of user32 that dpi.cpp looks up where they exist.
#pragma once

#include <windows.h>

namespace headwright::win32 {

// The function `name` of `library`, as its own type; null if either is
// missing.
template <typename Function> Function* Exported(HMODULE library, const char* name) {
    return library
               ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(library, name)))
               : nullptr;
}

// The function `name` of the library `dll`, looked up on every call: the
// library is loaded if it is not yet (each call adds one to its load count,
// and it stays loaded until the program ends); null if either is missing.
template <typename Function> Function* Lazy(const wchar_t* dll, const char* name) {
    return Exported<Function>(LoadLibraryW(dll), name);
}

} // namespace headwright::win32
