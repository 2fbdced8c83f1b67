#pragma once
// The game's crash and freeze dumps in the crashes folder: their names, how
// many are kept and which one a bug report names. Without the system, so
// the rules can be tried on plain lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A dump is for the game's developers; a few recent ones are what they ask
// for, and a player's disk must not fill with them.
inline constexpr std::size_t crash_dumps_kept = 5;
inline constexpr std::uint64_t crash_dump_max_bytes = std::uint64_t{64} << 20;

// "qord-20270104-132811.dmp" for a crash, "qord-20270104-132811-hang.dmp"
// for a freeze; a second dump of the same kind in the same second is
// "...-2.dmp" (copy counts from 1).
std::wstring crash_dump_name(int year, int month, int day, int hour, int minute, int second, bool hang, int copy = 1);
// A name crash_dump_name gives (any case): "qord-" and ".dmp" around 15
// characters of date and time, optionally followed by "-hang" and "-N".
bool is_crash_dump_name(std::wstring_view name);

struct crash_dump_entry {
    std::wstring name;
    std::uint64_t bytes = 0;
    std::uint64_t written = 0;  // last write, in 100 ns since 1601 (a FILETIME)
};

// The dumps to delete so that at most keep remain: the oldest by their last
// write, a tie by name.
std::vector<std::wstring> crash_dumps_to_remove(std::vector<crash_dump_entry> dumps, std::size_t keep);
// The most recently written dump, if any.
std::optional<crash_dump_entry> newest_crash_dump(const std::vector<crash_dump_entry>& dumps);
