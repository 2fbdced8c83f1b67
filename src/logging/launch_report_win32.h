#pragma once
// How a job tells the window what it is doing: each report goes into the
// job's mailbox, and a private message posted to the window names the job by
// its number. Nothing of a job touches a control, and no message carries
// anything the window would read through.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "logging/job_mailbox.h"
#include "logging/launch_phase.h"
#include "logging/window_messages.h"

struct launch_reporter {
    HWND window = nullptr;                 // null: nobody is told
    std::shared_ptr<job_mailbox> mailbox;  // null: the reports go nowhere
    std::uint32_t job = 0;                 // the job's number, the wParam of every message it posts
};

// A reporter whose reports wait in a mailbox of their own, for a test or a
// window that reads them without a job of its window's.
launch_reporter make_reporter(HWND window, std::uint32_t job);

void report_phase(const launch_reporter& reporter, launch_phase phase);
// Reports the progress when pacer says it is due (or always, when final is
// true: the last figure of a phase is never dropped).
void report_progress(const launch_reporter& reporter, progress_pacer* pacer, const launch_progress& progress,
                     bool final = false);
void report_game_starting(const launch_reporter& reporter);
void report_game_ended(const launch_reporter& reporter, DWORD exit_code);
// The verification's findings: the files that differ, or the record itself damaged.
void report_verified(const launch_reporter& reporter, std::vector<std::wstring> damaged, bool record_damaged);
// The job's last act.
void report_done(const launch_reporter& reporter);
