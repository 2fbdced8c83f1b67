#pragma once
// The failures that stop the launcher before any window exists.
#include <windows.h>

#include <string>

#include "common/product_caption.h"
#include "lang/ui_text.h"

void show_startup_error(const wchar_t* message);

// Before the settings are read, the window speaks the user's Windows
// language: it is looked up here, for the box, and not at every start.
void show_early_error(text_id message);

// The box text for a launcher folder that files cannot be made in: the
// folder, the system's reason and what the player can do. For after
// show_early_error's language is set, or from it.
std::wstring unwritable_folder_message(const std::wstring& folder, DWORD error);
void show_unwritable_folder(const std::wstring& folder, DWORD error);
