/*
 * Expresses the merge as a policy for copy_folder_tree, which does all the copying, and turns the
 * failure record it fills into a log entry.
 */
#include "gamedata/tree_merge_win32.h"

#include "logging/log_sink.h"
#include "gamedata/tree_copy_win32.h"

bool merge_tree(const std::wstring& source, const std::wstring& destination, std::wstring_view left_out,
                HANDLE stop) {
    const tree_copy_policy merge{.existing = existing_entries::keep,
                                 .links = folder_links::skip,
                                 .refuse_linked_source = true,
                                 .left_out = left_out,
                                 .stop = stop,
                                 .hash = false,
                                 .held_back = {},
                                 .on_file_done = {},
                            .before_rename = {}};
    tree_copy_failure failure;
    if (copy_folder_tree(source, destination, merge, &failure)) return true;
    if (failure.stopped) return false;
    if (failure.system_error) {
        // Puts the recorded code back as the thread's last error before log_last_error runs, since
        // calls made after the failure may have changed it.
        SetLastError(failure.error);
        log_last_error(failure.step);
    } else {
        log_line(failure.step);
    }
    return false;
}
