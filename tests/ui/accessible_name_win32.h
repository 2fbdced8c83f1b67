#pragma once
// What a screen reader hears as a control's name, asked through oleacc.
#include <windows.h>

#include <string>

// "<no object>" or "<no name>" when oleacc has none to give.
std::wstring accessible_name(HWND control);
