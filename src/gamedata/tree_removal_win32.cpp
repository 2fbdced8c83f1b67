#include "gamedata/tree_removal_win32.h"

#include <windows.h>

#include <string_view>
#include <vector>

#include "common/folder_walk_win32.h"
#include "common/file_calls_win32.h"
#include "common/unique_handle.h"
#include "config/launcher_paths.h"
#include "common/text.h"
#include "common/path_rules.h"

namespace {

// Where the system says an open handle leads: the volume and the path on
// it. For a link opened as itself that is the link; where the system can
// only open what a link points to (Wine, with a Unix symbolic link), it is
// the link's target. GetFinalPathNameByHandleW would do, but Wine's fails
// on paths longer than MAX_PATH.
struct system_name {
    DWORD volume = 0;
    std::wstring path;
};

bool system_name_of(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info, system_name* out) {
    const std::size_t capacities[] = {2 * path_capacity, 32768};  // units; the second fits any path
    for (std::size_t capacity : capacities) {
        std::vector<DWORD> buffer((sizeof(FILE_NAME_INFO) + capacity * sizeof(wchar_t)) / sizeof(DWORD) + 1);
        if (!GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(),
                                          static_cast<DWORD>(buffer.size() * sizeof(DWORD)))) {
            continue;
        }
        const auto* name = reinterpret_cast<const FILE_NAME_INFO*>(buffer.data());
        out->volume = info.dwVolumeSerialNumber;
        out->path.assign(name->FileName, name->FileNameLength / sizeof(wchar_t));
        return true;
    }
    return false;
}

system_name child_name(const system_name& folder, std::wstring_view name) {
    system_name child = folder;
    if (child.path.empty() || child.path.back() != L'\\') child.path += L'\\';
    child.path += name;
    return child;
}

// An entry of the tree, opened without following a link, when the system
// confirms that the handle names expected and not whatever a link leads to.
bool open_exactly(const std::wstring& path, const system_name& expected, unique_hfile* out,
                  BY_HANDLE_FILE_INFORMATION* info) {
    unique_hfile entry = open_file(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    system_name actual;
    if (!entry || !GetFileInformationByHandle(entry.get(), info) || !system_name_of(entry.get(), *info, &actual)) {
        return false;
    }
    if (actual.volume != expected.volume || !str_equal_nocase(actual.path, expected.path)) return false;
    *out = std::move(entry);
    return true;
}

bool delete_opened(HANDLE entry, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};  // zero times: left as they are
        basic.FileAttributes = attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic)) return false;
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// The walk keeps, with each folder it empties, the name the system gives
// that folder.
using removal_walk = folder_walk<system_name>;

// Deletes the entry, or enters it when it is a real folder. False when it
// has to stay.
bool take_entry(const std::wstring& path, const system_name& expected, bool listed_as_link, removal_walk* walk) {
    {
        unique_hfile entry;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!open_exactly(path, expected, &entry, &info)) return false;
        const DWORD attributes = info.dwFileAttributes;
        const bool link = listed_as_link || (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || link) return delete_opened(entry.get(), attributes);
    }
    // Wine's listing will not share a folder with a handle that may delete
    // it: the folder is let go here, and opened and checked again once empty.
    return walk_enter(walk, path, expected);
}

bool delete_emptied(const walk_level<system_name>& level) {
    unique_hfile folder;
    BY_HANDLE_FILE_INFORMATION info{};
    return open_exactly(level.path, level.extra, &folder, &info) && delete_opened(folder.get(), info.dwFileAttributes);
}

}  // namespace

bool remove_folder_tree(const std::wstring& folder) {
    std::wstring path = cut_text(folder, path_capacity);
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const DWORD attributes = file_attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    // The folder is checked like every entry inside: by the name the system
    // gives it, built from its parent's.
    const std::wstring parent = parent_dir_of(path);
    const std::size_t separator = path.find_last_of(L"\\/");
    if (parent.empty() || separator == std::wstring::npos) return false;  // never a drive or share root
    system_name parent_name;
    {
        unique_hfile parent_folder = open_file(parent, FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                               FILE_FLAG_BACKUP_SEMANTICS);
        BY_HANDLE_FILE_INFORMATION info{};
        if (!parent_folder || !GetFileInformationByHandle(parent_folder.get(), &info) ||
            !system_name_of(parent_folder.get(), info, &parent_name)) {
            return false;
        }
    }

    removal_walk walk;
    if (!take_entry(path, child_name(parent_name, std::wstring_view(path).substr(separator + 1)), false, &walk)) {
        return false;
    }

    bool whole = true;
    std::wstring child;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        const walk_level<system_name>& level = walk.levels.back();
        if (step == walk_step::folder_done) {
            if (!delete_emptied(level)) whole = false;
            continue;
        }
        if (step == walk_step::failed) {
            whole = false;
            continue;
        }
        // Files and folders alike: take_entry asks the system what the entry is.
        const std::wstring_view name = level.listing.entry.cFileName;
        const bool listed_as_link = (level.listing.entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (!path_join(&child, level.path, name) ||
            !take_entry(child, child_name(level.extra, name), listed_as_link, &walk)) {
            whole = false;
        }
    }
    return whole;
}
