#pragma once
// Every private message of the launcher's main window, in one list: the log
// posts one, the launch's stages the others, and the window its own. Two
// senders that each picked a number could collide without a sign.
#include <windows.h>

// Posted by a job (a launch) as its last act; wParam and lParam 0.
inline constexpr UINT WM_LAUNCHER_DONE = WM_APP + 2;
// Posted by the log when text is waiting for the view; at most one is queued.
inline constexpr UINT WM_LAUNCHER_LOG = WM_APP + 10;
// Posted when the game is about to start: from here the launch cannot be
// stopped, and the window may step aside while the game runs.
inline constexpr UINT WM_LAUNCHER_GAME_STARTING = WM_APP + 20;
// Posted by the window to itself at creation: work that can wait until the
// window is on the screen.
inline constexpr UINT WM_LAUNCHER_AFTER_START = WM_APP + 21;
// Posted by the window to itself at creation, ahead of WM_LAUNCHER_AFTER_START:
// the settings panel's rows, made once the window is on the screen.
inline constexpr UINT WM_LAUNCHER_FILL_PANEL = WM_APP + 25;
// A new phase of the launch; wParam is a launch_phase.
inline constexpr UINT WM_LAUNCHER_STATUS = WM_APP + 22;
// How far a long phase has come; lParam is a launch_progress allocated with
// new, which the window deletes.
inline constexpr UINT WM_LAUNCHER_PROGRESS = WM_APP + 23;
// Posted by the Verify job before WM_LAUNCHER_DONE when files differ from
// the record; lParam is a std::vector<std::wstring> of their recorded paths
// allocated with new, which the window deletes.
// wParam record_damaged_flag (lParam 0): the record itself is damaged.
inline constexpr UINT WM_LAUNCHER_VERIFIED = WM_APP + 24;
inline constexpr WPARAM record_damaged_flag = 1;
// Posted by a launch once the game has ended; wParam is the game's exit code.
inline constexpr UINT WM_LAUNCHER_GAME_ENDED = WM_APP + 40;
// Posted once the window is up when the command line asked for a launch
// (--launch): the window presses Launch.
// wParam 1 when a second start asked for it (WM_LAUNCHER_LAUNCH_ASKED).
inline constexpr UINT WM_LAUNCHER_LAUNCH_ON_START = WM_APP + 41;
// Sent by a second start of the folder's launcher with --launch (from
// another process): the window presses Launch as for its own --launch, and
// returns 1; 0 when it cannot now (a job runs, a question is up, a launch
// is already asked for).
inline constexpr UINT WM_LAUNCHER_LAUNCH_ASKED = WM_APP + 42;
