#pragma once
// The "Verify game data" job: every recorded file hashed against the
// record, on a thread of its own, with progress and a stop as a launch has.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "config/launcher_paths.h"
#include "pipeline/job_thread_win32.h"
#include "logging/launch_report_win32.h"

struct verify_request {
    launcher_paths paths;
    launch_reporter reporter;
    std::shared_ptr<const job_stop> stop;  // null: cannot be stopped
    // Instead of a verification: the record written anew from the files as they are.
    bool rewrite_record = false;
};

// The job's procedure; it owns its verify_request. Without data or without
// a valid record it says so in the log and does nothing else.
DWORD WINAPI verify_worker(void* parameter);
