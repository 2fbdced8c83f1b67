#include "pipeline/tree_merge_win32.h"

#include <windows.h>

#include <vector>

#include "common/scope_guard.h"
#include "common/unique_handle.h"
#include "config/launcher_paths.h"
#include "common/text.h"
#include "logging/log_sink.h"
#include "pipeline/fs_helpers_win32.h"

namespace {

// The attribute bits a copy carries over; the rest describe the entry's
// kind or storage and are the file system's to set.
constexpr DWORD kept_attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A megabyte a call: larger buffers measured no faster under Wine.
constexpr std::size_t copy_buffer_bytes = 1 << 20;

struct entry_stamp {
    DWORD attributes = 0;
    FILETIME creation{};
    FILETIME last_access{};
    FILETIME last_write{};
};

entry_stamp stamp_of(const WIN32_FIND_DATAW& entry) {
    return {entry.dwFileAttributes, entry.ftCreationTime, entry.ftLastAccessTime, entry.ftLastWriteTime};
}

// One folder being merged. The walk keeps these in a vector rather than on
// the call stack: 1039-unit paths allow about 500 levels.
struct merge_level {
    std::wstring source;
    std::wstring destination;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry{};
    bool entry_unread = true;  // entry holds what FindFirstFileW returned
    bool created = false;      // the merge made destination: it gets stamp once its contents are in
    entry_stamp stamp;
};

LARGE_INTEGER as_large(const FILETIME& time) {
    LARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = static_cast<LONG>(time.dwHighDateTime);
    return value;
}

// Times and kept attributes in one call. Read-only comes last, once the
// data is in: a read-only file could not be deleted after a failed copy.
bool set_stamp(HANDLE entry, const entry_stamp& stamp) {
    FILE_BASIC_INFO basic{};
    basic.CreationTime = as_large(stamp.creation);
    basic.LastAccessTime = as_large(stamp.last_access);
    basic.LastWriteTime = as_large(stamp.last_write);
    basic.FileAttributes = stamp.attributes & kept_attributes;  // 0: left as it is
    return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Run when the folder's contents are all in: writing them moved its times.
bool stamp_created_folder(const merge_level& level) {
    if (!level.created) return true;
    unique_hfile folder(CreateFileW(level.destination.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder || !set_stamp(folder.get(), level.stamp)) {
        log_last_error(L"Could not set the time stamps of " + level.destination);
        return false;
    }
    return true;
}

// Opens source for enumeration and makes sure destination is a folder. A
// file standing where the folder belongs is kept and the folder left out
// (*entered stays false); that is not a failure.
// Only the top of the destination may lack its parents; below it each parent
// was made or found before its children.
bool enter_folder(const std::wstring& source, const std::wstring& destination, const entry_stamp& stamp, bool top,
                  std::vector<merge_level>* levels, bool* entered) {
    *entered = false;
    merge_level level;
    level.source = source;
    level.destination = destination;
    level.stamp = stamp;
    const DWORD existing = GetFileAttributesW(destination.c_str());
    if (existing == INVALID_FILE_ATTRIBUTES) {
        if (!(top ? make_dirs(destination) : CreateDirectoryW(destination.c_str(), nullptr) != 0)) {
            log_last_error(L"Could not create the folder " + destination);
            return false;
        }
        level.created = true;
    } else if (!(existing & FILE_ATTRIBUTE_DIRECTORY)) {
        return true;
    }
    std::wstring pattern;
    path_join(&pattern, source, L"*");
    level.find = FindFirstFileW(pattern.c_str(), &level.entry);
    if (level.find == INVALID_HANDLE_VALUE) {
        log_last_error(L"Could not read the folder " + source);
        return false;
    }
    levels->push_back(std::move(level));
    *entered = true;
    return true;
}

// The launcher's own copy loop: CopyFileW under Wine moves 64 KiB a call
// and opens the copy again for its times; this one moves a megabyte and
// stamps the copy through the handle that wrote it. The new file is made
// with CREATE_NEW, so an existing one is never replaced even if it appears
// meanwhile, and a copy that fails halfway is deleted: a cut-off file left
// behind would count as present to every later merge.
bool merge_file(const std::wstring& from, const std::wstring& to, const entry_stamp& stamp,
                std::vector<char>* buffer) {
    unique_hfile source(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!source) {
        log_last_error(L"Could not copy " + from);
        return false;
    }
    unique_hfile target(CreateFileW(to.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!target) {
        const DWORD error = GetLastError();
        // Whatever stands there, file or folder, stays.
        if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        SetLastError(error);
        log_last_error(L"Could not create " + to);
        return false;
    }
    auto discard = make_scope_guard([&target] {
        FILE_DISPOSITION_INFO disposition{TRUE};
        SetFileInformationByHandle(target.get(), FileDispositionInfo, &disposition, sizeof disposition);
    });
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(source.get(), buffer->data(), static_cast<DWORD>(buffer->size()), &got, nullptr)) {
            log_last_error(L"Could not read " + from);
            return false;
        }
        if (got == 0) break;
        DWORD written = 0;
        if (!WriteFile(target.get(), buffer->data(), got, &written, nullptr)) {
            log_last_error(L"Could not write " + to);
            return false;
        }
        if (written != got) {
            SetLastError(ERROR_DISK_FULL);
            log_last_error(L"Could not write " + to);
            return false;
        }
    }
    if (!set_stamp(target.get(), stamp)) {
        log_last_error(L"Could not set the time stamps of " + to);
        return false;
    }
    discard.dismiss();
    return true;
}

bool next_entry(merge_level* level) {
    if (level->entry_unread) {
        level->entry_unread = false;
        return true;
    }
    return FindNextFileW(level->find, &level->entry) != 0;
}

}  // namespace

bool merge_tree(const std::wstring& source, const std::wstring& destination, std::wstring_view left_out) {
    const std::wstring source_root = cut_text(source, path_capacity);
    const std::wstring destination_root = cut_text(destination, path_capacity);
    WIN32_FILE_ATTRIBUTE_DATA root{};
    if (!GetFileAttributesExW(source_root.c_str(), GetFileExInfoStandard, &root)) {
        log_last_error(L"Could not read the folder " + source_root);
        return false;
    }
    if (root.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        log_line(L"Not merging " + source_root + L": it is a link to a folder.");
        return false;
    }
    const entry_stamp root_stamp{root.dwFileAttributes, root.ftCreationTime, root.ftLastAccessTime,
                                 root.ftLastWriteTime};

    std::vector<merge_level> levels;
    auto close_finds = make_scope_guard([&levels] {
        for (const merge_level& level : levels) FindClose(level.find);
    });
    bool entered = false;
    if (!enter_folder(source_root, destination_root, root_stamp, true, &levels, &entered)) return false;
    if (!entered) {
        SetLastError(ERROR_DIRECTORY);
        log_last_error(L"Could not merge into " + destination_root);
        return false;
    }

    std::vector<char> buffer(copy_buffer_bytes);
    std::wstring from;
    std::wstring to;
    while (!levels.empty()) {
        merge_level& level = levels.back();
        if (!next_entry(&level)) {
            FindClose(level.find);
            level.find = INVALID_HANDLE_VALUE;
            const bool stamped = stamp_created_folder(level);
            levels.pop_back();
            if (!stamped) return false;
            continue;
        }
        const WIN32_FIND_DATAW& entry = level.entry;
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (folder && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (folder && levels.size() == 1 && !left_out.empty() && str_equal_nocase(name, left_out)) continue;
        if (!path_join(&from, level.source, name) || !path_join(&to, level.destination, name)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            log_last_error(L"Could not copy " + level.source + L"\\" + std::wstring(name));
            return false;
        }
        if (folder) {
            // May grow levels: level and entry are not used after this.
            if (!enter_folder(from, to, stamp_of(entry), false, &levels, &entered)) return false;
        } else if (!merge_file(from, to, stamp_of(entry), &buffer)) {
            return false;
        }
    }
    close_finds.dismiss();
    return true;
}
