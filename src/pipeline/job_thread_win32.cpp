#include "pipeline/job_thread_win32.h"

#include "logging/log_sink.h"

std::shared_ptr<const job_stop> make_job_stop() {
    auto stop = std::make_shared<job_stop>();
    stop->event.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop->event) return nullptr;
    return stop;
}

bool start_job_thread(LPTHREAD_START_ROUTINE procedure, void* parameter, void (*free_parameter)(void*),
                      unique_handle* thread) {
    // Created suspended so that "created" is always logged before the job's
    // own first line: two threads racing for the log would shuffle them.
    thread->reset(CreateThread(nullptr, 0, procedure, parameter, CREATE_SUSPENDED, nullptr));
    if (!*thread) {
        log_last_error(L"CreateThread failed");
        free_parameter(parameter);
        log_line(L"ERROR: failed to create worker thread.");
        return false;
    }
    log_line(L"Worker thread created successfully.");
    if (ResumeThread(thread->get()) != static_cast<DWORD>(-1)) return true;
    log_last_error(L"ResumeThread failed");
    // The thread has run none of its code, so ending it cannot leave a lock held.
    TerminateThread(thread->get(), 1);
    // A thread that does not end may still read the parameter: it is left to it.
    if (WaitForSingleObject(thread->get(), 5000) == WAIT_OBJECT_0) free_parameter(parameter);
    thread->close();
    log_line(L"ERROR: failed to create worker thread.");
    return false;
}
