#pragma once
// What the system says of an error code, for the log and for messages.
#include <windows.h>

#include <string>

// The system's description of code without its closing line break; empty
// when the system has none.
std::wstring system_message(DWORD code);
