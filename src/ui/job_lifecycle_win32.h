#pragma once
// The one truth of what the window is doing with a job (a launch, or any
// other piece of work on its own thread): the phase, the job's thread and
// its stop, and a close request that waits. Close, Cancel and the end of a
// session all ask this, whichever job it is.
#include <windows.h>

#include <memory>

#include "common/unique_handle.h"
#include "pipeline/job_thread_win32.h"

enum class job_phase {
    idle,          // nothing runs: Launch and Save work
    asking,        // Launch is asking its questions (source window, picker, message box)
    preparing,     // the job's thread runs and can be stopped
    stopping,      // a stop was asked for; the job has not ended yet
    game_running,  // the game started: the job is followed to its end
};

struct job_lifecycle {
    job_phase phase = job_phase::idle;
    unique_handle thread;                  // the job's thread, from its start to WM_LAUNCHER_DONE
    std::shared_ptr<const job_stop> stop;  // null: the job cannot be stopped
    bool close_pending = false;            // a close request waits for the question or the job to end
    bool close_question_open = false;      // the stop-and-close question is on the screen
};

// A job's thread runs (whether or not it can still be stopped).
inline bool job_running(const job_lifecycle& job) {
    return job.phase == job_phase::preparing || job.phase == job_phase::stopping ||
           job.phase == job_phase::game_running;
}
inline bool job_can_stop(const job_lifecycle& job) { return job.phase == job_phase::preparing && job.stop; }

// asking -> preparing, holding the job's thread and stop. While the job
// prepares, Windows is told why a log-off should wait (busy_reason).
void enter_job_preparing(job_lifecycle* job, HWND window, unique_handle thread, std::shared_ptr<const job_stop> stop,
                         const wchar_t* busy_reason);
// preparing -> stopping: sets the stop. Only when job_can_stop.
void stop_job(job_lifecycle* job);
// -> game_running; true when a stop had been asked for and came too late.
bool enter_game_running(job_lifecycle* job, HWND window);
// -> idle, letting go of the thread and the stop. The job has posted its
// last message; what is left of its thread is returning.
void enter_idle(job_lifecycle* job, HWND window);
// Waits at most timeout_ms for the job's thread to end; true when it has
// (or there is none).
bool wait_for_job_thread(const job_lifecycle& job, DWORD timeout_ms);
