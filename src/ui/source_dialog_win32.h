#pragma once
// The question asked before a launch when gamedata.bin is missing: unpack a
// GOG setup program, or copy an installed game. The answer is for this
// launch only.
#include <windows.h>

#include "config/launcher_state.h"
#include "gamedata/game_data_source.h"
#include "gamedata/source_search_win32.h"

// The choice the window hands back (its user data points at it).
inline constexpr int SOURCE_CHOICE_NONE = 2;  // Cancel, the close box, or nothing yet
inline constexpr int IDC_SOURCE_GOG = 2001;
inline constexpr int IDC_SOURCE_INSTALLED = 2002;
inline constexpr int IDC_SOURCE_CANCEL = 2003;

inline constexpr wchar_t source_choice_class[] = L"QorSourceChoiceWnd";

// True when the launch may go on: the data is present (*chosen stays
// empty), or a usable source was chosen (it is in *chosen). Runs on the UI
// thread with owner disabled while it asks; the search for sources before
// it runs on a thread of its own while the windows keep painting.
// on_search (when given) is told when the search starts (true) and when it
// has ended (false), before any window opens after it.
using search_told = void (*)(void* context, bool started);
bool ensure_game_data_source(HWND owner, const launcher_state& launcher, game_data_source* chosen,
                             search_told on_search = nullptr, void* context = nullptr);
// The question itself, whatever the data's state: the window, then the
// picker that the answer calls for. Fills only the chosen path of *chosen.
// found (null: no search was made) adds what the search found, or where it
// looked when it found nothing.
bool ask_game_data_source(HWND owner, game_data_source* chosen, const source_search* found = nullptr);
// Whether the player chose this installed copy (its data folder) in the
// source window or its picker since the launcher started.
bool chosen_in_this_session(const std::wstring& installed_app);

LRESULT CALLBACK source_choice_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
