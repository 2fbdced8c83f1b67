#pragma once
// A stop request a long piece of work watches: a manual-reset event that
// another thread sets. Null means the work cannot be stopped.
#include <windows.h>

inline bool stop_requested(HANDLE stop) { return stop && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }
