#pragma once
// The paths a file replacement works with, as plain text rules.
#include <cstdint>
#include <string>
#include <string_view>

// The temporary file beside target (same folder, so that the final rename
// never crosses volumes): "~<process id in hex>.tmp", shorter than the
// settings and configuration names, so a path that fits leaves room for it.
// The process id keeps two launchers in one folder apart.
std::wstring temporary_path_beside(std::wstring_view target, std::uint32_t process_id);
// Where a file written in place keeps its whole new content until the
// write is on the disk: "<target>.qor-copy", so the player (and the next
// start, for the settings file) can tell whose copy it is.
std::wstring whole_copy_path_beside(std::wstring_view target);
// A path as the system reports a file's final path ("\\?\C:\...",
// "\\?\UNC\server\share\...") in the form a player reads ("C:\...",
// "\\server\share\..."); other paths are returned as they are.
std::wstring plain_path_form(std::wstring_view path);
