#include "common/folder_walk_win32.h"

#include <string_view>

#include "common/long_path.h"
#include "common/text.h"

namespace {

bool is_dot_entry(const WIN32_FIND_DATAW& entry) {
    const std::wstring_view name = entry.cFileName;
    return name == L"." || name == L"..";
}

}  // namespace

bool open_listing(const std::wstring& pattern, folder_listing* listing) {
    listing->find.reset(FindFirstFileW(system_path(pattern).c_str(), &listing->entry));
    listing->first_unread = listing->find.valid();
    return listing->first_unread;
}

bool next_listed(folder_listing* listing) {
    while (listing->find) {
        if (listing->first_unread) {
            listing->first_unread = false;
        } else if (!FindNextFileW(listing->find.get(), &listing->entry)) {
            // The end and a failure to read on alike: callers treat what was
            // listed as the whole folder.
            listing->find.close();
            return false;
        }
        if (!is_dot_entry(listing->entry)) return true;
    }
    return false;
}

bool every_entry_pattern(const std::wstring& folder, std::wstring* pattern) {
    *pattern = folder;
    if (!pattern->empty() && pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
    *pattern += L'*';
    if (pattern->size() < path_capacity) return true;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
}
