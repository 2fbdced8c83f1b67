#pragma once
// "Save report": gathers what the bug report needs from the system and the
// launcher's files, writes it beside the log file and shows it in Explorer.
#include <windows.h>

#include <string>

#include "config/launcher_state.h"
#include "ui/bug_report.h"

// Writes qor-report-YYYYMMDD-HHMMSS.txt (local time) beside the log file
// (-2, -3 ... before ".txt" when reports of that second exist), logs where,
// and shows it selected in Explorer; where Explorer cannot show it, the log
// says so. A report that cannot be written is a message box
// and a log line, and leaves no file under the report's name. For the
// window's thread, while no job runs. True when the report was written.
bool save_bug_report(HWND owner, const launcher_state& launcher, std::wstring* report_path);


// The names of the player that the report takes out, from this process's
// environment: the profile in its long and short forms, Wine's Unix home,
// USERNAME and USER.
report_user report_user_of_this_session();
