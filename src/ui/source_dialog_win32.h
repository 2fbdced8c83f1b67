#pragma once
// The question asked before a launch when gamedata.bin is missing: unpack a
// GOG setup program, or copy an installed game. The answer goes into
// chosen_installer or chosen_installed_app of g_launcher_paths, for this
// launch only.
#include <windows.h>

// The choice the window hands back (its user data points at it).
inline constexpr int SOURCE_CHOICE_NONE = 2;  // Cancel, the close box, or nothing yet
inline constexpr int IDC_SOURCE_GOG = 2001;
inline constexpr int IDC_SOURCE_INSTALLED = 2002;
inline constexpr int IDC_SOURCE_CANCEL = 2003;

inline constexpr wchar_t source_choice_class[] = L"QorSourceChoiceWnd";

// True when the launch may go on: the data is present, or a usable source
// was chosen. Runs on the UI thread with owner disabled while it asks.
bool ensure_game_data_source(HWND owner);

LRESULT CALLBACK source_choice_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
