/*
 * Runs one verification job on a thread: the thread procedure takes over the request, verify
 * either rewrites the record or checks the files against it, and whichever way that returns, the
 * log is flushed and the end reported.
 */
#include "pipeline/verify_worker_win32.h"

#include "common/file_io_win32.h"
#include "common/stop_event_win32.h"
#include "logging/log_sink.h"
#include "gamedata/game_data_check_win32.h"

namespace {

void verify(const verify_request& request) {
    const launcher_paths& paths = request.paths;
    if (!is_file(paths.gamedata_path)) {
        log_line(L"No game data to verify: gamedata.bin is missing.");
        return;
    }
    // Branches off before the record is loaded, so an absent or invalid one does not end a rewrite
    // here.
    if (request.rewrite_record) {
        // False alone does not mean a cancel: the stop event tells, and other failures get no line
        // here.
        if (!record_files_as_they_are(paths, request.reporter, stop_event_of(request.stop)) &&
            stop_requested(stop_event_of(request.stop))) {
            log_line(L"Writing the record cancelled by the user.");
        }
        return;
    }
    game_data_record record;
    const record_state state = load_game_data_record(paths, &record);
    if (state == record_state::absent) {
        log_line(L"No record of the game data to verify against: " + record_path_of(paths) + L" is missing.");
        return;
    }
    if (state != record_state::valid) {
        // The WARNING says why; the window then offers to write it anew, so
        // the WARNING does not come back on every launch.
        report_verified(request.reporter, {}, true);
        return;
    }
    std::vector<std::wstring> damaged;
    const verify_result result =
        verify_game_data(paths, record, request.reporter, stop_event_of(request.stop), &damaged);
    if (result == verify_result::stopped) {
        log_line(L"Verification cancelled by the user.");
        return;
    }
    if (result == verify_result::damaged) report_verified(request.reporter, std::move(damaged), false);
}

}  // namespace

DWORD WINAPI verify_worker(void* parameter) {
    const std::unique_ptr<verify_request> request(static_cast<verify_request*>(parameter));
    // With a null parameter a default reporter stands in, and the closing steps still run.
    const launch_reporter reporter = request ? request->reporter : launch_reporter{};
    log_line(L"Worker thread started.");
    if (request) verify(*request);
    flush_log_file();
    // Comes after the flush, so the job's log lines are handed on before its end is announced.
    report_done(reporter);
    return 0;
}
