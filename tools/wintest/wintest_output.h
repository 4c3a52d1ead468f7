// Output of wintest: one record a line, fields separated by tabs, texts in Windows-1252 or UTF-8.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

enum class Encoding { Windows1252, Utf8 };

// A text field: control characters written as \r, \n, \t or \xNN so that a field never holds a
// tab or a line break; backslashes stay as they are.
std::string Field(const std::wstring& text, Encoding encoding);

// Writes the fields joined by tabs and ended by "\n" to standard output, byte for byte.
void WriteRecord(const std::vector<std::string>& fields);

// The text of `window` as the system keeps it (for another process's window: without asking it).
std::wstring WindowText(HWND window);

}  // namespace wintest
