#pragma once
// The caption of the launcher's message boxes and of its source window, and
// the main window's class: a second start finds the first one's window by it.
#include "common/product_names.h"

inline constexpr wchar_t launcher_caption[] = L"" QOR_BOX_CAPTION;
inline constexpr wchar_t main_window_class[] = L"QorLauncherWnd";
