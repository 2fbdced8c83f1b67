#pragma once
// The bug report as a file: gathers what it needs from the system and the
// launcher's files and writes it beside the log file.
#include <windows.h>

#include <string>

#include "config/launcher_state.h"

// Writes qor-report-YYYYMMDD-HHMMSS.txt (local time) beside the log file
// (-2, -3 ... before ".txt" when reports of that second exist) and logs
// where. A report that cannot be written leaves no file under the report's
// name, logs why and gives the system's error in *error. For the window's
// thread, while no job runs. True when the report was written.
bool write_bug_report(const launcher_state& launcher, std::wstring* report_path, DWORD* error);
