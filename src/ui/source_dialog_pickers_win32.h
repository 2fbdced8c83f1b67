#pragma once
// The two system pickers that follow the game-data source question. They go
// through this seam so tests can answer them: under Wine the folder picker
// takes no typed path.
#include <windows.h>

#include <string>

// Each returns true with the chosen full path, or false when the user
// cancelled or the picker failed (both silent).
struct source_pickers {
    bool (*pick_setup_program)(HWND owner, std::wstring* path);
    bool (*pick_installed_folder)(HWND owner, std::wstring* path);
};

// The pickers in use; the system's own unless a test set others.
const source_pickers& current_source_pickers();
// Null puts back the system's own.
void set_source_pickers(const source_pickers* pickers);

// GetOpenFileNameW for "setup_qor*.exe", the file must exist.
bool show_setup_program_picker(HWND owner, std::wstring* path);
// SHBrowseForFolderW for a file-system folder.
bool show_installed_folder_picker(HWND owner, std::wstring* path);
