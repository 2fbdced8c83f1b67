#pragma once
// What the main window's buttons, the jobs' messages and the requests to
// close do. Every decision asks the window's job lifecycle.
#include <memory>

#include "pipeline/job_thread_win32.h"
#include "ui/main_window_state_win32.h"

// Save: reads every row and the resolution back and writes the settings file.
void save_settings(main_window_state& state);
// Save report: writes the bug report beside the log and shows it, while no job runs.
void save_report(main_window_state& state);
// Launch: asks what a launch needs, reads the settings, then runs the launch job.
void start_launch(main_window_state& state);
// Verify game data: hashes every recorded file on a job of its own; when
// files differ, the window asks once the job has ended whether to repair them.
void start_verification(main_window_state& state);
// Cancel (the Launch button while a job runs and can be stopped): asks the job to stop.
void cancel_job(main_window_state& state);
// WM_LAUNCHER_DONE: back to idle, and back in front if the window stepped
// aside; or closed, when a close request waited for the end.
void finish_job(main_window_state& state);
// WM_LAUNCHER_GAME_STARTING: the job can no longer be stopped; the window
// steps aside while the game runs when hide_when_ready asks for it.
void follow_game(main_window_state& state);
// WM_CLOSE: closes now, or when the question or the running job has ended;
// while the job can still be stopped it asks whether to stop it.
void close_main_window(main_window_state& state);
// WM_QUERYENDSESSION: false (Windows shows why) while a job prepares.
bool may_end_session(const main_window_state& state, LPARAM reason);
// WM_ENDSESSION: when the session ends, a job still preparing is stopped as
// Cancel stops it and given a few seconds to finish, so nothing is left half done.
void end_session(main_window_state& state, bool ending);

// After a job's thread was started (thread) or not (null): the window follows it.
void show_job_started(main_window_state& state, unique_handle thread, std::shared_ptr<const job_stop> stop,
                      const wchar_t* busy_reason);

// Runs a job: request goes to procedure on a thread of its own. The job
// watches stop and posts WM_LAUNCHER_DONE as its last act; busy_reason is
// what Windows shows when a log-off would cut the job's work short. For the
// window's own thread, while no job runs.
template <class Request>
void run_job(main_window_state& state, LPTHREAD_START_ROUTINE procedure, std::unique_ptr<Request> request,
             std::shared_ptr<const job_stop> stop, const wchar_t* busy_reason) {
    unique_handle thread;
    start_job(procedure, std::move(request), &thread);
    show_job_started(state, std::move(thread), std::move(stop), busy_reason);
}
