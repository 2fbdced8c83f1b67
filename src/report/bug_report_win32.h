#pragma once
// The bug report as a file: gathers what it needs from the system and the
// launcher's files and writes it beside the log file.
#include <windows.h>

#include <string>

#include "config/launcher_state.h"
#include "report/bug_report.h"

// Writes qor-report-YYYYMMDD-HHMMSS.txt (local time) beside the log file
// (-2, -3 ... before ".txt" when reports of that second exist) and logs
// where. A report that cannot be written leaves no file under the report's
// name, logs why and gives the system's error in *error. For the window's
// thread, while no job runs. True when the report was written; *dump_path
// is then the newest crash or freeze dump the report names (empty: none).
bool write_bug_report(const launcher_state& launcher, std::wstring* report_path, std::wstring* dump_path,
                      DWORD* error);

// The names of the player that the report takes out, from this process's
// environment: the profile in its long and short forms, Wine's Unix home,
// USERNAME and USER.
report_user report_user_of_this_session();
