#pragma once
// One launcher per folder: two in one folder would empty and fill the same
// extraction folder, convert the same WAVs and switch the display under
// each other. A second start in the folder brings the first one's window
// back instead and ends. Launchers in different folders run side by side.
#include <windows.h>

#include <string>

#include "common/unique_handle.h"

struct launcher_instance {
    unique_handle folder_mutex;  // owned by the first launcher of the folder for its whole life
    unique_handle window_slot;   // a small shared memory holding that launcher's window
};

// True when this is the folder's only launcher; it then holds the folder
// until *instance is released. False when another launcher of launcher_dir
// runs: its window has been brought to the front (restored when minimised),
// and this one must end without writing anything. When the system cannot
// tell, the launcher runs.
bool claim_launcher_folder(const std::wstring& launcher_dir, launcher_instance* instance);

// Lets a later start in the same folder find window.
void publish_launcher_window(const launcher_instance& instance, HWND window);
