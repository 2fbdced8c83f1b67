#pragma once
// What a job hands the window travels here, in the process's own memory,
// never in a window message: any program on the desktop can post to the
// window, so a message only says "look" and carries the job's number. The
// job puts its reports in order; the window takes them on its own thread.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "logging/launch_phase.h"

enum class job_report_kind {
    phase,          // a new phase: phase
    progress,       // how far a long phase has come: progress
    game_starting,  // from here the launch cannot be stopped
    game_ended,     // the game has ended with exit_code
    verified,       // the verification's findings: damaged, record_damaged
};

struct job_report {
    job_report_kind kind = job_report_kind::phase;
    launch_phase phase = launch_phase::preparing_game_data;
    launch_progress progress;
    std::uint32_t exit_code = 0;
    std::vector<std::wstring> damaged;  // recorded paths of the files that differ
    bool record_damaged = false;        // the record itself is damaged
};

// Shared by the job (which puts) and the window (which takes), so it lives
// as long as either side still looks at it.
struct job_mailbox {
    std::mutex lock;
    std::deque<job_report> reports;
    bool done = false;  // the job's last act: nothing follows
};

void put_report(job_mailbox* mailbox, job_report report);
// Everything put since the last take, oldest first.
std::vector<job_report> take_reports(job_mailbox* mailbox);
void mark_done(job_mailbox* mailbox);
bool is_done(job_mailbox* mailbox);
