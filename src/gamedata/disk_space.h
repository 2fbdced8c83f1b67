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

// What a launch will write, and where the figure comes from, for the box.
enum class space_reason {
    fixed,           // not known: the usual size of the game data
    files,           // an installed copy's files, or those a repair replaces
    setup_repair,    // a repair unpacks the whole setup
    setup_listing,   // what the setup's headers list
    setup_listing_copied,  // the same, twice: the merge copies to another drive
};
struct space_need {
    std::uint64_t bytes = free_space_required;
    space_reason reason = space_reason::fixed;
    std::uint64_t listed_bytes = 0;  // the setup's listed files, for setup_listing
};

// The message box text, with the available bytes shown in whole MiB
// (rounded down) and the required ones in whole MiB (rounded up) as "MB";
// a repair from a setup and a setup's listing say where the figure comes from.
std::wstring low_space_message(std::uint64_t available_bytes, const space_need& need = {});
