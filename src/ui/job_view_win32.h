#pragma once
// The buttons, their captions, the default button and the status line as
// the window's job state says: the one place that sets them.
#include "ui/main_window_state_win32.h"

void show_job_state(main_window_state& state);
