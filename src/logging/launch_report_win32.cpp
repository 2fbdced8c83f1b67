/*
 * Reports a launch to its window with posted messages, so the launch does not wait for them to be
 * handled. Phases and the exit code travel in wparam, progress as a heap copy; without a window
 * nothing is sent.
 */
#include "logging/launch_report_win32.h"

namespace {

void post(const launch_reporter& reporter, UINT message, WPARAM wparam) {
    if (reporter.window) PostMessageW(reporter.window, message, wparam, 0);
}

}  // namespace

void report_phase(const launch_reporter& reporter, launch_phase phase) {
    post(reporter, WM_LAUNCHER_STATUS, static_cast<WPARAM>(phase));
}

void report_progress(const launch_reporter& reporter, progress_pacer* pacer, const launch_progress& progress,
                     bool final) {
    if (!reporter.window) return;
    const bool due = pacer->due(GetTickCount64());
    if (!due && !final) return;
    // The message outlives this call, so it carries its own copy. Once posted, the copy belongs to
    // the window, which must delete it.
    auto* posted = new launch_progress(progress);
    // A window that is gone cannot free it: it is ours again.
    if (!PostMessageW(reporter.window, WM_LAUNCHER_PROGRESS, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

void report_game_starting(const launch_reporter& reporter) { post(reporter, WM_LAUNCHER_GAME_STARTING, 0); }

void report_game_ended(const launch_reporter& reporter, DWORD exit_code) {
    post(reporter, WM_LAUNCHER_GAME_ENDED, static_cast<WPARAM>(exit_code));
}

void report_done(const launch_reporter& reporter) { post(reporter, WM_LAUNCHER_DONE, 0); }
