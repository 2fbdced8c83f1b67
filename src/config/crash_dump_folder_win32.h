#pragma once
// The dumps the crashes folder holds, as the file system lists them.
#include <string>
#include <vector>

#include "config/crash_dump_files.h"

// Every file in folder whose name is_crash_dump_name accepts. False, with
// GetLastError kept, when the folder cannot be listed (a missing folder or
// one without dumps is true with none).
bool list_crash_dumps(const std::wstring& folder, std::vector<crash_dump_entry>* dumps);
