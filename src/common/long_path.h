#pragma once
// The extended-length ("\\?\") form of a path, for the file calls. Without
// the long-path policy, Windows refuses most paths of MAX_PATH units or more
// (folders already at MAX_PATH - 12) unless they come in that form; the
// launcher's own paths reach 1039 units.
#include <cstddef>
#include <string>
#include <string_view>

// From this length on a path is given to the system in its extended form.
// Shorter paths go as they are, so the system reads them exactly as the
// player, the shell and the tools do; this is the lowest limit of the calls
// the launcher makes (CreateDirectoryW keeps room for an 8.3 name).
inline constexpr std::size_t long_path_threshold = 248;

// D:\x becomes \\?\D:\x and \\server\share\x becomes \\?\UNC\server\share\x,
// with forward slashes turned into backslashes, repeated separators
// collapsed and "." and ".." resolved, since the system takes an extended
// path as it stands. A trailing separator stays.
// Returned as given: relative paths, paths rooted without a drive, paths
// already in a device form (\\?\, \\.\, \??\), and paths whose meaning only
// the system's own reading settles: a ".." above the root, a drive that is
// no letter, a network root without server or share, or a name ending in a
// dot or a space (the usual reading drops those, the extended one keeps
// them).
std::wstring extended_length_path(std::wstring_view path);

// What a file call is given for path: its extended form from
// long_path_threshold units on, else path itself.
std::wstring system_path(std::wstring_view path);
