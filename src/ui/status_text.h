#pragma once
// The status line's words for each phase a launch reports.
#include "pipeline/launch_phase.h"

const wchar_t* status_text_of(launch_phase phase);
