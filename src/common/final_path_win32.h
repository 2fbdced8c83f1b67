#pragma once
// The one name the file system gives an existing file or folder, whatever
// spelling led to it: short (8.3) names, links and case as the player typed
// them all end up as the same text.
#include <string>

// False, with GetLastError set, when path cannot be opened or named.
bool final_path_of(const std::wstring& path, std::wstring* final_path);
