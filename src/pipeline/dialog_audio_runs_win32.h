#pragma once
// Running the dialog conversion: ffmpeg runs of a batch of files each,
// several at once, their results taken in the order the folder lists the
// files.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/launcher_paths.h"
#include "logging/launch_report_win32.h"

// Converts the named files of the dialog folder (names in the order the
// folder lists them; bytes: their sizes together), each replacing its
// source with one rename, with as many runs at once as the machine has
// logical processors and the bytes pay for (conversion_runs_at_once). Runs start in
// folder order; a coordinator loop on the calling thread takes their results
// in folder order too (a run that ends early waits for the ones before it)
// and decides whether to start the next. Each file's "Converting %s" line is
// logged when its result is taken, right before its rename, so the lines
// name the converted files in folder order whatever order the runs end in;
// the text ffmpeg wrote for a batch is held and logged after the batch's
// lines, so no run's text lands among another's. A batch that fails is
// converted again one file at a time, as a lone file always was, after a
// WARNING and the failed run's text; each file's line comes before its run:
// the first failing file is the last one named. After a failure no batch starts, the running
// ones are waited for, and every output not yet taken is deleted, so the
// files after the failing one stay as they were. Progress is reported as
// results are taken. False after logging why. A set stop (a manual-reset
// event; null: never) ends every running ffmpeg at once, takes no further
// result and deletes the outputs not taken; false then, with nothing logged.
// on_replaced, when given, is called with each source right after its
// converted output has replaced it.
bool convert_dialog_files(const launcher_paths& paths, const std::vector<std::wstring>& names, std::uint64_t bytes,
                          const launch_reporter& reporter, HANDLE stop = nullptr,
                          const std::function<void(const std::wstring&)>& on_replaced = {});
