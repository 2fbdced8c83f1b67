#pragma once
// One launcher per folder: two in one folder would empty and fill the same
// extraction folder, convert the same WAVs and switch the display under
// each other. The folder's lock is a byte range of a file in it, locked
// for the launcher's whole life: every spelling of the folder (short
// names, case, links, \\server and \\server.domain and \\10.0.0.5), every
// session and every user, elevated or not, and under Wine every prefix,
// meets the same file. The file itself is shared with everyone, so a
// program that merely holds it open stops no start. A second start in the
// folder brings the first one's window back instead and ends; it finds
// that window through a slot only the player may open, and believes it
// only for a launcher window whose program runs from this folder.
// Launchers in different folders run side by side.
#include <windows.h>

#include <string>

#include "common/unique_handle.h"

// Players see it beside the launcher; the name says what it is.
inline constexpr wchar_t launcher_lock_file_name[] = L"launch-qor-decomp.lock";

struct launcher_instance {
    unique_hfile lock_file;      // its range locked by the first launcher of the folder for its whole life
    unique_handle folder_mutex;  // the lock of a folder where no lock file can be made
    unique_handle window_slot;   // a small shared memory holding that launcher's window
};

enum class folder_claim {
    first,          // this is the folder's launcher; it holds the folder until *instance is released
    other_window,   // another launcher of the folder runs; *other is its window, in this session
    other_unseen,   // another launcher holds the folder, but shows no window this start can reach
};

// Claims launcher_dir for this launcher, waiting a few seconds for a
// launcher of the folder that is still starting or closing. When the
// system cannot tell, the launcher runs.
folder_claim claim_launcher_folder(const std::wstring& launcher_dir, launcher_instance* instance, HWND* other);

// The name of the slot where the folder's launcher publishes its window.
std::wstring window_slot_name(const std::wstring& launcher_dir);

// Restores the other launcher's window when minimised and brings it to
// the front.
void bring_to_front(HWND window);

// Lets a later start in the same folder find window.
void publish_launcher_window(const launcher_instance& instance, HWND window);
