#pragma once
// A launch on its own thread: saves the settings, runs the stages in order,
// ends at the first failure, and always posts WM_LAUNCHER_DONE last.
#include <windows.h>

#include <memory>

#include "pipeline/launch_request.h"

// Thread procedure; takes ownership of a launch_request allocated with new
// (or null). Start it with start_launch_worker, which marks the launch running.
DWORD WINAPI launch_worker(void* parameter);

// Starts launch_worker on the request; false after logging "ERROR: failed to
// create worker thread.". The caller disables its buttons on success.
bool start_launch_worker(std::unique_ptr<launch_request> request);

// Whether a launch worker is running. Closing the window waits for this to
// become false, so the launch always ends with the display restored.
bool launch_worker_running();
