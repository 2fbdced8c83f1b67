#pragma once
// The bug report a player sends when something went wrong: one plain UTF-8
// file with what a developer asks for first (versions, the system, the
// settings, free space, the game data record, the log of the last run and
// the game's output). Assembled here from what was read, without the
// system, so its sections, bounds and redaction can be tried on fixtures.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_codec.h"

// The whole report stays small enough for a mail or a forum post.
inline constexpr std::size_t report_limit_bytes = std::size_t{2} << 20;
// The game's output keeps its first and its last part of this size each.
inline constexpr std::size_t report_game_output_part = std::size_t{256} << 10;
// How much of log.txt's end is read to find the last run: the log is
// appended to for ever, and a run longer than this is cut to fit anyway.
inline constexpr std::size_t report_log_read_bytes = std::size_t{8} << 20;

// A file as read for the report.
struct report_file {
    bool read = false;       // false: missing or unreadable
    std::string bytes;
    bool from_start = true;  // false: only its last bytes were read
};

struct report_inputs {
    std::wstring saved_at;          // local time, "2026-12-14 02:10:33"
    std::wstring launcher_version;  // "1.0.0"
    std::wstring launcher_build;    // "x86 (32-bit), GCC 12.2.0, release"
    std::wstring windows_version;   // "10.0.19045"; empty when it could not be asked
    std::wstring device_arch;
    std::wstring run_arch;
    bool under_wine = false;
    std::wstring wine_version;
    std::wstring wine_host;         // empty when Wine does not tell
    std::wstring settings_path;
    report_file settings;
    std::vector<std::wstring> secret_names;  // [env] keys whose values never leave the machine
    std::wstring drive_root;                 // empty: the launcher folder has none
    std::optional<std::uint64_t> free_bytes;  // none: the drive could not be asked
    std::wstring record_path;
    report_file record;
    std::wstring log_path;
    report_file log;
    std::wstring game_output_path;
    report_file game_output;
    std::wstring profile_dir;  // USERPROFILE
    std::wstring user_name;    // USERNAME
};

// The report's bytes: at most report_limit_bytes, the user's name replaced
// by <user> in every path, secret settings hidden. ansi decodes files that
// are not UTF-8.
std::string assemble_report(const report_inputs& inputs, ansi_decoder ansi);

// "qor-report-20261214-021033.txt"; a second report of the same second is
// "qor-report-20261214-021033-2.txt", and so on (copy counts from 1).
std::wstring report_file_name(int year, int month, int day, int hour, int minute, int second, int copy = 1);

// The text with the profile folder's last level, and any path level that is
// the user's name, replaced by <user>. Windows compares names without regard
// to case, and either separator may stand in a path.
std::wstring redact_user(std::wstring_view text, std::wstring_view profile_dir, std::wstring_view user_name);

// The log from the start of its last line "Launcher started." on; the whole
// log, and false, when it has no such line.
std::string_view last_run_of(std::string_view log, bool* found);

// The text when it fits in head + tail bytes; otherwise its first head and
// last tail bytes, each cut at a line end where one is near (else at a
// character boundary), with marker_line(bytes left out) on a line between.
std::string keep_head_and_tail(std::string_view text, std::size_t head, std::size_t tail,
                               std::string (*marker_line)(std::uint64_t left_out));
