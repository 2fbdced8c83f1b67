#pragma once
// Merges an unpacked setup into place by renaming each file from the
// scratch folder (which sits on the same volume): a rename is whole or not
// at all and moves no bytes. What already stands at a destination stays, as
// the copying merge (tree_merge_win32.h) keeps it; only the files a repair
// asks for replace what is there.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/tree_copy_win32.h"

struct tree_move_options {
    // A top-level source folder of this name (without case; empty: none) stays where it is.
    std::wstring_view left_out;
    // Other top-level entries that stay where they are (empty: none).
    std::function<bool(std::wstring_view name, bool folder)> left_out_top;
    // A destination file that is not moved but named in *held_back, to go last.
    std::wstring held_back;
    // Not empty: only these destination files (same_path) are taken, and they
    // replace what is there.
    const std::vector<std::wstring>* only = nullptr;
    HANDLE stop = nullptr;  // ends the merge between files
    // Asked of each file about to be taken (moved, or named in *held_back);
    // false leaves it in the source. Empty: every file is taken.
    std::function<bool(const std::wstring& from, const std::wstring& to, std::uint64_t bytes)> take;
    // Each file moved or kept; never hashed here (bytes: its size).
    std::function<void(const copied_file& file)> on_file_done;
};

// Moves every file below source into the same place below destination,
// folders made as needed (they take the source folder's stamps), folder links
// and part files of an earlier run left out. A folder the destination lacks
// is renamed whole when it holds neither, nor the held-back file, and no
// repair list is given; on_file_done then hears of each file in it. A source that is itself a folder
// link is refused. A file the system cannot rename across volumes is copied
// under a part name instead. False at the first entry that fails, with
// *failure filled; what was moved before stays, whole.
bool move_tree_into(const std::wstring& source, const std::wstring& destination, const tree_move_options& options,
                    tree_copy_failure* failure, std::optional<held_back_file>* held_back = nullptr);
