#pragma once
// The arithmetic of the free-space guard: which root is asked, the threshold,
// and the message that tells the user how much is free.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 700 MiB: what unpacking a setup or copying an installed game writes, roughly.
inline constexpr std::uint64_t free_space_required = 700ull * 1048576ull;

// The root whose free space counts for a launcher folder: "D:\" for a drive
// path (either separator), "\\server\share\" for a network path, nothing for
// anything else (a relative path, \\server alone, an empty text).
std::optional<std::wstring> drive_root_of(std::wstring_view launcher_dir);

// What the record of the game data takes beside the data: a line pair of
// about 130 bytes per file, and a margin for the rest.
std::uint64_t record_room(std::uint64_t files);

bool has_room(std::uint64_t available_bytes, std::uint64_t required_bytes = free_space_required);

// The message box text, with the available bytes shown in whole MiB
// (rounded down) and the required ones in whole MiB (rounded up) as "MB".
// setup_repair: the box says that the repair unpacks the whole setup.
std::wstring low_space_message(std::uint64_t available_bytes, std::uint64_t required_bytes = free_space_required,
                               bool setup_repair = false);
