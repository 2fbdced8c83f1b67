#pragma once
// The game data against its record (game_data_record.h): reading and
// writing the record beside the data, the quick check before every launch
// (each recorded file there with its recorded size) and the full
// verification (each file's SHA-256).
#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/launcher_paths.h"
#include "gamedata/game_data_record.h"
#include "logging/launch_report_win32.h"

std::wstring record_path_of(const launcher_paths& paths);
// The file a recorded path names.
std::wstring recorded_file_path(const launcher_paths& paths, std::wstring_view relative);
// The recorded path of a file below the assets folder; false for a file
// outside it and for what the record never lists: the record itself, part
// files, the launcher's markers and qor.cfg, which the launcher rewrites.
bool recordable_path(const launcher_paths& paths, const std::wstring& path, std::wstring* relative);

enum class record_state { absent, damaged, valid };
// A damaged record (cut, edited, not UTF-8, a path outside the assets
// folder) logs one WARNING naming it and is used as if absent.
record_state load_game_data_record(const launcher_paths& paths, game_data_record* record);
// False after logging why.
bool save_game_data_record(const launcher_paths& paths, const game_data_record& record);

// The recorded files that are missing or have another size, from one walk
// of the assets folder. Folder links in it are followed, as the copy and
// the merge write through them, except one that leads back to a folder the
// walk is inside.
std::vector<std::wstring> find_missing_or_cut(const launcher_paths& paths, const game_data_record& record);
// "WARNING: 3 game data files are missing or damaged (first: x.bin)."
std::wstring damaged_files_line(std::size_t count, std::wstring_view first);
// The first few recorded paths, comma-separated, ", ..." when there are more.
std::wstring first_files(const std::vector<std::wstring>& paths, std::size_t count);

// The one WARNING of damage that is not repaired now: how many files, the
// first few, that the game starts anyway and what repairs them later.
std::wstring unrepaired_files_line(const std::vector<std::wstring>& damaged);

// The record kept true while files it lists are rewritten one by one (the
// dialog conversion): each rewritten file's entry takes its new size and
// digest at once, and the record is saved at most every few seconds and at
// the end, so a stop, a failure or a crash part way leaves the converted
// files recorded as they are. Without a valid record nothing happens.
struct rerecording {
    const launcher_paths* paths = nullptr;
    game_data_record record;
    std::unordered_map<std::wstring, std::size_t> index;  // lower-case recorded path -> entry
    bool changed = false;
    std::uint64_t saved_at = 0;  // GetTickCount64 of the last save
    std::vector<char> buffer;
};
void start_rerecording(const launcher_paths& paths, rerecording* r);
void rerecord_file(rerecording* r, const std::wstring& path);
// Saves what is not saved yet; every way out of the rewriting calls it.
void finish_rerecording(rerecording* r);

// A record written anew from every recordable file below the assets folder
// as it is now (folder links followed as the check follows them), for a record
// that is damaged: its source is not known. With progress
// (verifying_game_data); false after logging why, or when stopped.
bool record_files_as_they_are(const launcher_paths& paths, const launch_reporter& reporter, HANDLE stop);

enum class verify_result { intact, damaged, stopped };
// Hashes every recorded file once, with progress (verifying_game_data), and
// fills *damaged with those that are missing, unreadable, or differ in size
// or digest. Logs the outcome: intact, or how many differ and the first few.
verify_result verify_game_data(const launcher_paths& paths, const game_data_record& record,
                               const launch_reporter& reporter, HANDLE stop, std::vector<std::wstring>* damaged);
