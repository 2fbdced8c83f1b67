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

// Upper-cases length units of text in place, as the system compares file
// names; the unit for each letter is the same length as before.
using text_upper = void (*)(wchar_t* text, std::size_t length);

// Who the player is, to be taken out of every line of the report.
struct report_user {
    // Folders whose last level names the player: the profile (and its 8.3
    // short form), Wine's Unix home. Either separator, any trailing ones.
    std::vector<std::wstring> folders;
    // The player's name as the system gives it (USERNAME, Wine's USER).
    std::vector<std::wstring> names;
};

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
    // [env] keys with a schema row that is not secret: the only [env] values
    // shown. Others may be anything (a token, a path), so, as the launch
    // never logs them, the report does not show them either.
    std::vector<std::wstring> shown_env_names;
    std::wstring drive_root;                 // empty: the launcher folder has none
    std::optional<std::uint64_t> free_bytes;  // none: the drive could not be asked
    std::wstring record_path;
    report_file record;
    std::wstring log_path;
    report_file log;
    std::wstring game_output_path;
    report_file game_output;
    report_user user;
};

// The report's bytes: at most report_limit_bytes, the user taken out of
// every line (redact_user), [env] values hidden but those of
// shown_env_names that no [ui.env] row declares secret, and secret rows'
// defaults hidden; a hidden line is rebuilt as "key=<hidden>" from the key
// the settings reader parses, whatever separator it was written with.
// ansi decodes files that are not UTF-8; upper folds case as the system
// does for file names.
std::string assemble_report(const report_inputs& inputs, ansi_decoder ansi, text_upper upper);

// "qor-report-20261214-021033.txt"; a second report of the same second is
// "qor-report-20261214-021033-2.txt", and so on (copy counts from 1).
std::wstring report_file_name(int year, int month, int day, int hour, int minute, int second, int copy = 1);

// The text with the user taken out: the last level of each of the user's
// folders, where the whole folder stands in the text (either separator,
// Wine's "\??\" left off), whatever the name's length; and each of the
// user's names (and those folders' last levels) of at least three units as
// a whole word anywhere, in a path level or a value ("D:\bob_games",
// "USER=bob", "'bob'"): a word is cut by anything but a letter, a digit or
// a unit above ASCII. A shorter name is taken only as its folders' end, so
// the user "a" leaves "C:\Games\a\a.bin" as it is. Windows compares
// names without regard to case, folded by upper.
std::wstring redact_user(std::wstring_view text, const report_user& user, text_upper upper);

// The log from the start of its last line "Launcher started." on; the whole
// log, and false, when it has no such line.
std::string_view last_run_of(std::string_view log, bool* found);

// The text when it fits in head + tail bytes; otherwise its first head and
// last tail bytes, each cut at a line end where one is near (else at a
// character boundary), with marker_line(bytes left out) on a line between.
std::string keep_head_and_tail(std::string_view text, std::size_t head, std::size_t tail,
                               std::string (*marker_line)(std::uint64_t left_out));
