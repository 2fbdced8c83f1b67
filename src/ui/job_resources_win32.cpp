/*
 * Equips the window for a new job, lets go of it afterwards, and asks the thread handle whether
 * the job has ended.
 */
#include "ui/job_resources_win32.h"

launch_reporter reporter_for_next_job(job_resources* job, HWND window) {
    job->mailbox = std::make_shared<job_mailbox>();
    // 0 is never a job's number, so a message with wParam 0 names no job.
    if (++job->number == 0) ++job->number;
    return launch_reporter{window, job->mailbox, job->number};
}

// The number stays, so the next job counts on from it.
void release_job(job_resources* job) {
    job->thread.close();
    job->stop.reset();
    job->mailbox.reset();
}

bool job_thread_ended(const job_resources& job) {
    // With no thread held this is false, whereas wait_for_job_thread then returns true.
    return job.thread && WaitForSingleObject(job.thread.get(), 0) == WAIT_OBJECT_0;
}

bool wait_for_job_thread(const job_resources& job, DWORD timeout_ms) {
    return !job.thread || WaitForSingleObject(job.thread.get(), timeout_ms) == WAIT_OBJECT_0;
}
