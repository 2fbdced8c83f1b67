#pragma once
// The log line for a file the launcher wrote in place instead of replacing
// it in one step; the settings and the game configuration report it alike.
#include "common/file_io_win32.h"

// Logs a WARNING naming the file and why, when outcome says the write went
// in place, and one naming the temporary file that holds the whole new
// content, when a failed in-place write kept it; nothing otherwise. Callers
// log a failure's own line first.
void log_in_place_write(const file_write_outcome& outcome);
