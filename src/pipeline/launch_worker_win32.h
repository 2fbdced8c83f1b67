#pragma once
// A launch on its own thread: saves the settings, runs the stages in order,
// ends at the first failure, and always posts WM_LAUNCHER_DONE last.
#include <windows.h>

// Job thread procedure (see start_job); takes ownership of a launch_request
// allocated with new (or null).
DWORD WINAPI launch_worker(void* parameter);
