#include "ui/game_data_repair_win32.h"

#include "common/file_io_win32.h"
#include "logging/log_sink.h"
#include "pipeline/game_data_check_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

bool recorded_source_there(const game_data_record& record) {
    if (record.kind == record_source_kind::setup) return is_file(record.source);
    std::wstring data;
    path_join(&data, record.source, L"gamedata.bin");
    return is_file(data);
}

}  // namespace

bool plan_game_data_repair(HWND owner, const launcher_state& launcher, const std::vector<std::wstring>& damaged,
                           game_data_source* source) {
    *source = game_data_source{};
    game_data_record record;
    if (load_game_data_record(launcher.paths, &record) != record_state::valid) return false;
    if (recorded_source_there(record)) {
        (record.kind == record_source_kind::setup ? source->installer : source->installed_app) = record.source;
    } else {
        log_line(L"The game data's source " + record.source + L" is gone; choose a source for the repair.");
        if (!ask_game_data_source(owner, source)) return false;
    }
    source->repair = damaged;
    for (const record_file& file : record.files) {
        for (const std::wstring& path : damaged) {
            if (path == file.path) source->total_bytes += file.size;
        }
    }
    return true;
}

bool check_game_data_before_launch(HWND owner, const launcher_state& launcher, game_data_source* source) {
    *source = game_data_source{};
    if (!is_file(launcher.paths.gamedata_path)) return true;
    game_data_record record;
    if (load_game_data_record(launcher.paths, &record) != record_state::valid) return true;
    const std::vector<std::wstring> damaged = find_missing_or_cut(launcher.paths, record);
    if (damaged.empty()) return true;
    log_line(damaged_files_line(damaged.size(), damaged.front()));
    return plan_game_data_repair(owner, launcher, damaged, source);
}
