#pragma once
// Merges one folder tree into another without replacing anything: what the
// launcher needs to put the files of an unpacked setup into place. The tree
// copy (tree_copy_win32.h) with entries kept and folder links skipped.
#include <windows.h>

#include <string>
#include <string_view>

// Copies every file and folder below source into destination (created when
// missing), empty folders included, with their data, attributes and time
// stamps. A file that already exists at the destination is left as it is,
// whatever its content or age; where a folder and a file of the same name
// meet, the destination's entry stays and the source's is left out. Folders
// the merge creates take the source folder's attributes and time stamps;
// folders that were there keep theirs. A folder link in the source is
// neither entered nor copied, so nothing outside the source tree is read
// through it; a source that is itself a folder link is refused. A top-level
// source folder named left_out (compared without case; empty: none) is left
// out with everything in it.
// False, after logging the entry and the system's reason, at the first entry
// that cannot be copied; what was copied before stays. A set stop (a
// manual-reset event; null: never) ends the merge between files, deleting a
// file it was writing, and logs nothing.
bool merge_tree(const std::wstring& source, const std::wstring& destination, std::wstring_view left_out,
                HANDLE stop = nullptr);
