#pragma once
// "Save report": the report written beside the log file, shown selected in
// Explorer, or a box that says why it could not be written.
#include <windows.h>

#include <string>

#include "config/launcher_state.h"

// Where Explorer cannot show the report, the log says where it is. For the
// window's thread, while no job runs. True when the report was written.
bool save_bug_report(HWND owner, const launcher_state& launcher, std::wstring* report_path);
