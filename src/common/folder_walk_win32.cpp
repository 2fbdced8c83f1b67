/*
 * Lists one folder's entries through a system find handle. Opening a listing already fetches its
 * first entry, so the step function hands that one out before it asks the system for more, and it
 * skips the dot entries on the way. The listing record carries this state between calls.
 */
#include "common/folder_walk_win32.h"

#include <atomic>
#include <string_view>

#include "common/long_path.h"
#include "common/text.h"
#include "common/path_rules.h"

namespace {

bool is_dot_entry(const WIN32_FIND_DATAW& entry) {
    const std::wstring_view name = entry.cFileName;
    return name == L"." || name == L"..";
}

std::atomic<find_next_call> current_find_next{FindNextFileW};

BOOL find_next(HANDLE find, WIN32_FIND_DATAW* entry) { return current_find_next.load()(find, entry); }

}  // namespace

void set_find_next_call(find_next_call call) { current_find_next = call ? call : FindNextFileW; }

bool open_listing(const std::wstring& pattern, folder_listing* listing) {
    listing->find.reset(FindFirstFileW(system_path(pattern).c_str(), &listing->entry));
    listing->first_unread = listing->find.valid();
    listing->read_error = ERROR_SUCCESS;
    return listing->first_unread;
}

bool next_listed(folder_listing* listing) {
    while (listing->find) {
        if (listing->first_unread) {
            listing->first_unread = false;
        } else if (!find_next(listing->find.get(), &listing->entry)) {
            // Read before the handle is closed, since closing may change the last error, and put
            // back afterwards for the caller.
            const DWORD error = GetLastError();
            listing->read_error = error == ERROR_NO_MORE_FILES ? ERROR_SUCCESS : error;
            listing->find.close();
            SetLastError(error);
            return false;
        }
        if (!is_dot_entry(listing->entry)) return true;
    }
    // Reached when the handle is already closed or never opened; read_error keeps its earlier
    // value.
    return false;
}

bool every_entry_pattern(const std::wstring& folder, std::wstring* pattern) {
    *pattern = folder;
    if (!pattern->empty() && !is_path_separator(pattern->back())) *pattern += L'\\';
    *pattern += L'*';
    if (pattern->size() < path_capacity) return true;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
}
