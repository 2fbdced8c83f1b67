/*
 * Finds the recorded game files that are damaged before a launch, and sets up a source that
 * repairs only those. The list damaged_before_launch returns is what plan_repair_from_record
 * takes; each loads the record for itself, so they share no state.
 */
#include "gamedata/repair_plan_win32.h"

#include <unordered_set>

#include "common/file_io_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "logging/log_sink.h"

namespace {

// A setup is recorded as the file itself; for another kind the source is a folder, which counts as
// there only while it holds gamedata.bin.
bool recorded_source_there(const game_data_record& record) {
    if (record.kind == record_source_kind::setup) return is_file(record.source);
    std::wstring data;
    path_join(&data, record.source, L"gamedata.bin");
    return is_file(data);
}

}  // namespace

std::vector<std::wstring> damaged_before_launch(const launcher_paths& paths) {
    if (!is_file(paths.gamedata_path)) return {};
    game_data_record record;
    if (load_game_data_record(paths, &record) != record_state::valid) return {};
    std::vector<std::wstring> damaged = find_missing_or_cut(paths, record);
    if (!damaged.empty()) log_line(damaged_files_line(damaged.size(), damaged.front()));
    return damaged;
}

repair_plan plan_repair_from_record(const launcher_paths& paths, const std::vector<std::wstring>& damaged,
                                    game_data_source* source) {
    *source = game_data_source{};
    game_data_record record;
    if (load_game_data_record(paths, &record) != record_state::valid) return repair_plan::no_record;
    source->repair = damaged;
    // A whole folder lost is thousands of files: one lookup each, not a scan.
    const std::unordered_set<std::wstring> repaired(damaged.begin(), damaged.end());
    // setup_bytes sums each recorded file, total_bytes only the repaired ones: of files of 10, 20
    // and 30 bytes with the second damaged, they become 60 and 20. Paths must match the record
    // exactly, case included.
    for (const record_file& file : record.files) {
        source->setup_bytes += file.size;
        if (repaired.count(file.path) != 0) source->total_bytes += file.size;
    }
    if (!record.source.empty() && recorded_source_there(record)) {
        (record.kind == record_source_kind::setup ? source->installer : source->installed_app) = record.source;
        return repair_plan::planned;
    }
    // A record written anew from the files names no source to be gone.
    if (!record.source.empty()) {
        log_line(L"The game data's source " + record.source + L" is gone; choose a source for the repair.");
    }
    return repair_plan::source_gone;
}
