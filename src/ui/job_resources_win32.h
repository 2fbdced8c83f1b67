#pragma once
// What the window holds of the job that runs: its thread, its stop and its
// mailbox, under the job's number. What the job is doing is the launch
// controller's (ui/launch_controller.h); this is only what it owns.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "common/unique_handle.h"
#include "logging/job_mailbox.h"
#include "logging/launch_report_win32.h"
#include "pipeline/job_thread_win32.h"

struct job_resources {
    unique_handle thread;                  // the job's thread, from its start to its end
    std::shared_ptr<const job_stop> stop;  // null: the job cannot be stopped
    std::shared_ptr<job_mailbox> mailbox;  // what the job hands the window
    std::uint32_t number = 0;              // the last job's number; each job gets the next
    const wchar_t* busy_reason = L"";      // what Windows shows while a log-off would cut the job short
};

// The reporter of a new job, with a fresh mailbox and the next number; the
// resources keep the mailbox.
launch_reporter reporter_for_next_job(job_resources* job, HWND window);
// Lets go of the thread, the stop and the mailbox of a job that has ended.
void release_job(job_resources* job);
// Whether the job's thread has ended, looked at without waiting.
bool job_thread_ended(const job_resources& job);
// Waits at most timeout_ms for the job's thread to end; true when it has
// (or there is none).
bool wait_for_job_thread(const job_resources& job, DWORD timeout_ms);
