#pragma once
// Removes a scratch folder with everything in it, and nothing outside it.
#include <string>

// Deletes folder and its whole tree. A link inside (to a folder or a file)
// is removed itself, never what it points to, and never entered. Each entry
// is deleted through a handle that the system confirms names that very entry
// below folder; an entry the system can only resolve to somewhere else (as
// Wine does with a Unix symbolic link) is left in place rather than deleted
// through, and so is every folder above it. Read-only entries are deleted
// too. Logs nothing: a leftover is harmless to the launcher.
// True when folder is gone, or was never there.
bool remove_folder_tree(const std::wstring& folder);
