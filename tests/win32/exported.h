// Marks a function that a test's DLL exports under its plain C name. One
// short word keeps clang-format's layout of the line the same from version 14
// to 19.
#pragma once

#define EXPORTED extern "C" __declspec(dllexport)
