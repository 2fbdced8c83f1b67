#pragma once
// A launch on its own thread: saves the settings, runs the stages in order,
// ends at the first failure, and always posts WM_LAUNCHER_DONE last.
#include <windows.h>

struct worker_args {
    HWND window = nullptr;  // receives WM_LAUNCHER_DONE
};

// Thread procedure; takes ownership of a worker_args allocated with new (or
// null). Start it with start_launch_worker, which marks the launch running.
DWORD WINAPI launch_worker(void* parameter);

// Starts launch_worker for window; false after logging "ERROR: failed to
// create worker thread.". The caller disables its buttons on success.
bool start_launch_worker(HWND window);

// Whether a launch worker is running. Closing the window waits for this to
// become false, so teardown never frees what the worker still uses.
bool launch_worker_running();
