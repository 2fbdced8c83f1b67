/*
 * Moves a job between idle, preparing, stopping and game running. The shutdown block reason is
 * held only while preparing or stopping, so both ways out of those phases release it.
 */
#include "ui/job_lifecycle_win32.h"

#include <utility>

void enter_job_preparing(job_lifecycle* job, HWND window, unique_handle thread, std::shared_ptr<const job_stop> stop,
                         const wchar_t* busy_reason) {
    job->phase = job_phase::preparing;
    job->thread = std::move(thread);
    job->stop = std::move(stop);
    // Not every system keeps a reason (Wine does not); the work goes on either way.
    ShutdownBlockReasonCreate(window, busy_reason);
}

void stop_job(job_lifecycle* job) {
    if (!job_can_stop(*job)) return;
    job->phase = job_phase::stopping;
    SetEvent(stop_event_of(job->stop));
}

bool enter_game_running(job_lifecycle* job, HWND window) {
    // Read before the phase is overwritten: true tells the caller that a stop was requested but
    // the game started anyway.
    const bool too_late = job->phase == job_phase::stopping;
    if (job->phase == job_phase::preparing || too_late) ShutdownBlockReasonDestroy(window);
    job->phase = job_phase::game_running;
    return too_late;
}

void enter_idle(job_lifecycle* job, HWND window) {
    if (job->phase == job_phase::preparing || job->phase == job_phase::stopping) ShutdownBlockReasonDestroy(window);
    job->phase = job_phase::idle;
    // Closing the handle does not end the thread; wait_for_job_thread needs it still open to wait
    // for one.
    job->thread.close();
    job->stop.reset();
}

bool wait_for_job_thread(const job_lifecycle& job, DWORD timeout_ms) {
    // No thread counts as finished, and a timeout of 0 only polls.
    return !job.thread || WaitForSingleObject(job.thread.get(), timeout_ms) == WAIT_OBJECT_0;
}
