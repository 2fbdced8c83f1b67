#pragma once
// A job is a piece of work the window runs on its own thread: a launch, and
// later a verification or a repair. The window neither knows nor cares
// which: it holds the thread and the stop, and hears of the end through
// WM_LAUNCHER_DONE, which every job posts as its last act.
#include <windows.h>

#include <memory>

#include "common/unique_handle.h"

// The player's stop request, shared by the window (which sets it) and the
// job (which watches it): a manual-reset event. Shared, so the event lives
// as long as either side still looks at it.
struct job_stop {
    unique_handle event;
};

// A new, unset stop; null when the system gives no event (the job then
// cannot be stopped).
std::shared_ptr<const job_stop> make_job_stop();

// The event of stop, or null when there is none.
inline HANDLE stop_event_of(const std::shared_ptr<const job_stop>& stop) { return stop ? stop->event.get() : nullptr; }

// Starts procedure on its own thread with parameter, which the thread owns
// from its first instruction; free_parameter releases it when the thread
// surely never ran. Logs "Worker thread created successfully." before the
// job's own first line, or "ERROR: failed to create worker thread." with the
// reason and returns false.
bool start_job_thread(LPTHREAD_START_ROUTINE procedure, void* parameter, void (*free_parameter)(void*),
                      unique_handle* thread);

// The same for a request record that procedure takes over.
template <class Request>
bool start_job(LPTHREAD_START_ROUTINE procedure, std::unique_ptr<Request> request, unique_handle* thread) {
    return start_job_thread(procedure, request.release(), [](void* p) { delete static_cast<Request*>(p); }, thread);
}
