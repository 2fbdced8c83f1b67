#pragma once
// What the search for the game's data gives the source window: the search
// itself, run off the window's thread while the window keeps painting, and
// the list of sources found with the button that takes one.
#include <windows.h>

#include <string>

#include "config/launcher_paths.h"
#include "gamedata/source_search_win32.h"
#include "ui/layout.h"

inline constexpr int IDC_SOURCE_FOUND_LABEL = 2004;
inline constexpr int IDC_SOURCE_FOUND = 2005;      // the list of sources found
inline constexpr int IDC_SOURCE_USE_FOUND = 2006;  // takes the one selected
inline constexpr int IDC_SOURCE_LOOKED = 2007;     // where the search looked, when it found nothing

// Runs the search on a thread of its own and dispatches this thread's
// messages until it ends, so every window keeps painting. A quit message
// stops the search, is posted again for the launcher's own loop once the
// search has ended, and sets *quit; stop_source_search (a close, Cancel, the
// end of the session) stops it too, and its result then says stopped. A
// search held up in a file call is waited for half a second after a stop
// or past its time limit, and then left to end by itself: the result is
// what it had found by then.
source_search search_while_painting(const launcher_paths& paths, bool* quit);
// Stops the search that search_while_painting runs now, if one does; the
// window goes on within a second. Called on the window's thread.
void stop_source_search();

// The list (best selected) with its label and button, or, nothing found, the
// one line that says where the search looked, at the places the layout gave.
void create_found_controls(HWND window, const source_search& found, HFONT font, const found_placements& places);

// The index of the candidate the list has selected, or -1.
int selected_found(HWND window);

// One line for the window: where the search looked, and that it found nothing.
std::wstring looked_line(const source_search& found);
// A source's line in the window's list: its kind, path and size when known.
std::wstring found_line(const source_candidate& candidate);
