#pragma once
// Every private message of the launcher's main window, in one list: the log
// posts one, the jobs the others, and the window its own. Two senders that
// each picked a number could collide without a sign.
//
// Any program on the same desktop can post these, with any values. So no
// message carries a pointer or anything else the window acts on: what a job
// hands the window waits in the job's mailbox (logging/job_mailbox.h), and a
// job's message carries only the job's number in wParam (lParam 0). The
// window acts on one only for the job that runs, and on WM_LAUNCHER_DONE
// only once that job has said it is done and its thread has ended. The
// window's own messages are acted on only when the window asked for them.
#include <windows.h>

// A job's last act.
inline constexpr UINT WM_LAUNCHER_DONE = WM_APP + 2;
// Posted by the log when text is waiting for the view; at most one is queued.
// wParam and lParam 0; the text waits in the log's pending text.
inline constexpr UINT WM_LAUNCHER_LOG = WM_APP + 10;
// The game is about to start: from here the launch cannot be stopped, and
// the window may step aside while the game runs.
inline constexpr UINT WM_LAUNCHER_GAME_STARTING = WM_APP + 20;
// Posted by the window to itself at creation: work that can wait until the
// window is on the screen.
inline constexpr UINT WM_LAUNCHER_AFTER_START = WM_APP + 21;
// Posted by the window to itself at creation, ahead of WM_LAUNCHER_AFTER_START:
// the settings panel's rows, made once the window is on the screen.
inline constexpr UINT WM_LAUNCHER_FILL_PANEL = WM_APP + 25;
// A new phase of the job.
inline constexpr UINT WM_LAUNCHER_STATUS = WM_APP + 22;
// How far a long phase has come.
inline constexpr UINT WM_LAUNCHER_PROGRESS = WM_APP + 23;
// The Verify job's findings, before its WM_LAUNCHER_DONE, when files or the
// record differ.
inline constexpr UINT WM_LAUNCHER_VERIFIED = WM_APP + 24;
// A launch's game has ended.
inline constexpr UINT WM_LAUNCHER_GAME_ENDED = WM_APP + 40;
// Posted by the window to itself once it is up and the command line asked
// for a launch (--launch), or after WM_LAUNCHER_LAUNCH_ASKED: the window
// presses Launch. wParam and lParam 0.
inline constexpr UINT WM_LAUNCHER_LAUNCH_ON_START = WM_APP + 41;
// Sent by a second start of the folder's launcher with --launch (from
// another process): the window presses Launch as for its own --launch, and
// returns 1; 0 when it cannot now (a job runs, a question is up, a launch
// is already asked for). wParam and lParam are not read.
inline constexpr UINT WM_LAUNCHER_LAUNCH_ASKED = WM_APP + 42;

// A window timer of the main window: a job said it is done before its
// thread had ended, and the window looks again.
inline constexpr UINT_PTR launcher_done_timer = 1;
