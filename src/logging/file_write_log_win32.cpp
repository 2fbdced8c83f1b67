/*
 * Turns the outcome of a file write into at most one warning: a kept temporary file comes first,
 * then extra links, then the error that prevented replacing the file.
 */
#include "logging/file_write_log_win32.h"

#include <windows.h>

#include "logging/log_sink.h"

void log_in_place_write(const file_write_outcome& outcome) {
    if (!outcome.kept_temp_path.empty()) {
        log_line(L"WARNING: the new content of " + outcome.written_path + L" is kept whole in " +
                 outcome.kept_temp_path + L".");
        return;
    }
    if (!outcome.written_in_place) return;
    if (outcome.links > 1) {
        log_line(L"WARNING: " + outcome.written_path + L" has " + std::to_wstring(outcome.links) +
                 L" links; it was written in place to keep them.");
        return;
    }
    // log_last_error takes its code from GetLastError, so the error stored in outcome is restored
    // first.
    SetLastError(outcome.replace_error);
    log_last_error(L"WARNING: " + outcome.written_path + L" could not be replaced; it was written in place");
}
