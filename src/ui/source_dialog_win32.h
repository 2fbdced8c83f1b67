#pragma once
// The question asked before a launch when gamedata.bin is missing: unpack a
// GOG setup program, or copy an installed game. The answer is for this
// launch only.
#include <windows.h>

#include "config/launcher_state.h"
#include "gamedata/game_data_source.h"

// The choice the window hands back (its user data points at it).
inline constexpr int SOURCE_CHOICE_NONE = 2;  // Cancel, the close box, or nothing yet
inline constexpr int IDC_SOURCE_GOG = 2001;
inline constexpr int IDC_SOURCE_INSTALLED = 2002;
inline constexpr int IDC_SOURCE_CANCEL = 2003;

inline constexpr wchar_t source_choice_class[] = L"QorSourceChoiceWnd";

// True when the launch may go on: the data is present (*chosen stays
// empty), or a usable source was chosen (it is in *chosen). Runs on the UI
// thread with owner disabled while it asks.
bool ensure_game_data_source(HWND owner, const launcher_state& launcher, game_data_source* chosen);
// The question itself, whatever the data's state: the window, then the
// picker that the answer calls for. Fills only the chosen path of *chosen.
bool ask_game_data_source(HWND owner, game_data_source* chosen);

LRESULT CALLBACK source_choice_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
