#include "logging/launch_report_win32.h"

#include <utility>

namespace {

void post(const launch_reporter& reporter, UINT message) {
    if (reporter.window) PostMessageW(reporter.window, message, static_cast<WPARAM>(reporter.job), 0);
}

void put_and_post(const launch_reporter& reporter, job_report report, UINT message) {
    if (!reporter.mailbox) return;
    put_report(reporter.mailbox.get(), std::move(report));
    post(reporter, message);
}

}  // namespace

launch_reporter make_reporter(HWND window, std::uint32_t job) {
    return launch_reporter{window, std::make_shared<job_mailbox>(), job};
}

void report_phase(const launch_reporter& reporter, launch_phase phase) {
    job_report report;
    report.kind = job_report_kind::phase;
    report.phase = phase;
    put_and_post(reporter, std::move(report), WM_LAUNCHER_STATUS);
}

void report_progress(const launch_reporter& reporter, progress_pacer* pacer, const launch_progress& progress,
                     bool final) {
    if (!reporter.mailbox) return;
    const bool due = pacer->due(GetTickCount64());
    if (!due && !final) return;
    job_report report;
    report.kind = job_report_kind::progress;
    report.phase = progress.phase;
    report.progress = progress;
    put_and_post(reporter, std::move(report), WM_LAUNCHER_PROGRESS);
}

void report_game_starting(const launch_reporter& reporter) {
    job_report report;
    report.kind = job_report_kind::game_starting;
    put_and_post(reporter, std::move(report), WM_LAUNCHER_GAME_STARTING);
}

void report_game_ended(const launch_reporter& reporter, DWORD exit_code) {
    job_report report;
    report.kind = job_report_kind::game_ended;
    report.exit_code = exit_code;
    put_and_post(reporter, std::move(report), WM_LAUNCHER_GAME_ENDED);
}

void report_verified(const launch_reporter& reporter, std::vector<std::wstring> damaged, bool record_damaged) {
    job_report report;
    report.kind = job_report_kind::verified;
    report.damaged = std::move(damaged);
    report.record_damaged = record_damaged;
    put_and_post(reporter, std::move(report), WM_LAUNCHER_VERIFIED);
}

void report_done(const launch_reporter& reporter) {
    if (!reporter.mailbox) return;
    mark_done(reporter.mailbox.get());
    post(reporter, WM_LAUNCHER_DONE);
}
