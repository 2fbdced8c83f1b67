#pragma once
// The launcher's path arithmetic in one place: joining a name to a folder,
// the folder and file parts of a path, and the folder levels below a path's root.
// Paths live in 1039 units (path_capacity); both separators are accepted.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Both separators count everywhere a path is read; the launcher writes backslashes.
bool is_path_separator(wchar_t c);
// The path with every forward slash a backslash (how the system spells it),
// or every backslash a forward slash (how the game data record and the
// setups' listings spell a relative path).
std::wstring with_backslashes(std::wstring_view path);
std::wstring with_slashes(std::wstring_view path);
// The path without the separators it ends in (all of them: "C:\" gives "C:").
std::wstring_view without_trailing_separators(std::wstring_view path);

// Whether two paths name the same place as the launcher spells them: without
// case, either separator.
bool same_path(std::wstring_view a, std::wstring_view b);
// The length of folder without its trailing separators when path lies below
// it (a separator follows that much of path, and a name after it), else 0.
std::size_t below_folder(std::wstring_view path, std::wstring_view folder);

// base + separator + name in at most 1039 units; false when the result was cut.
bool path_join(std::wstring* destination, std::wstring_view base, std::wstring_view name);

// The folder part of a file path (cut to 1039 units first): everything before
// its last backslash or forward slash. Empty when there is none or nothing
// comes before it.
std::wstring parent_dir_of(std::wstring_view path);
// The folder part with its separator kept ("D:\x\" of "D:\x\f"); empty when
// the path has no separator. Not cut.
std::wstring folder_part(std::wstring_view path);

// The name after a path's last backslash or forward slash; the whole path
// when it has none.
std::wstring_view file_part(std::wstring_view path);

struct dir_levels {
    // The path cut to 1039 units, forward slashes after the root turned into
    // backslashes; the root keeps its separators as they were.
    std::wstring path;
    // Where each level ends in path: level i is path.substr(0, ends[i]). The
    // root itself (D:\ or \\server\share\) is never a level, nor is the whole
    // path unless it ends in a separator.
    std::vector<std::size_t> ends;
};


dir_levels split_dir_levels(std::wstring_view path);
