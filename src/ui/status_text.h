#pragma once
// The status line's words, in the window's language, for each phase a launch reports and for how far
// a long phase has come.
#include <string>

#include "logging/launch_phase.h"

const wchar_t* status_text_of(launch_phase phase);
// "Converting dialog audio: 12 of 340...", "Extracting game data: 1,234
// files...", "Copying game data: 1.2 of 3.4 GB..."; other phases: their text.
std::wstring progress_text_of(const launch_progress& progress);
// 1234567 -> "1,234,567".
std::wstring grouped_number(std::uint64_t value);
// Bytes in GB (units of 10^9) with one decimal, rounded down: 1234567890 -> "1.2".
std::wstring gigabytes(std::uint64_t bytes);
