#pragma once
// The failures that stop the launcher before any window exists.
#include <windows.h>

#include <string>

#include "common/product_caption.h"

inline constexpr wchar_t missing_ini_message[] = L"Missing or unreadable launch-qor-decomp.ini next to the launcher.";
inline constexpr wchar_t bad_schema_message[] = L"Failed to parse [ui.env] schema in launch-qor-decomp.ini.";

void show_startup_error(const wchar_t* message);

// The box text for a launcher folder that files cannot be made in: the
// folder, the system's reason and what the player can do.
std::wstring unwritable_folder_message(const std::wstring& folder, DWORD error);
