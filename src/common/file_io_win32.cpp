#include "common/file_io_win32.h"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "common/file_calls_win32.h"
#include "common/path_rules.h"
#include "common/replace_paths.h"
#include "common/scope_guard.h"
#include "common/unique_handle.h"

bool is_file(const std::wstring& path) {
    const DWORD a = file_attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_folder(const std::wstring& path) {
    const DWORD a = file_attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Reads from the file's current position to its end, at most count bytes.
bool read_to_end(HANDLE file, std::size_t count, std::string* bytes) {
    std::string data(count, '\0');
    std::size_t total = 0;
    while (total < data.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(data.size() - total);
        if (!ReadFile(file, data.data() + total, want, &got, nullptr)) return false;
        if (got == 0) break;  // the file shrank while it was read
        total += got;
    }
    data.resize(total);
    *bytes = std::move(data);
    return true;
}

unique_hfile open_shared_for_reading(const std::wstring& path) {
    return open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

bool flush_file(const std::wstring& path) {
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    unique_hfile file = open_file(path, GENERIC_WRITE, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    const DWORD attributes = file ? 0 : file_attributes(path);
    if (!file && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        set_file_attributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
        file = open_file(path, GENERIC_WRITE, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
        const DWORD error = GetLastError();
        set_file_attributes(path, attributes);
        SetLastError(error);
    }
    return file && FlushFileBuffers(file.get());
}

bool read_file_bytes_at_most(const std::wstring& path, std::uint64_t max_bytes, std::string* bytes) {
    unique_hfile file = open_shared_for_reading(path);
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
    if (static_cast<std::uint64_t>(size.QuadPart) > max_bytes || size.QuadPart > INT_MAX) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    return read_to_end(file.get(), static_cast<std::size_t>(size.QuadPart), bytes);
}

bool read_file_bytes(const std::wstring& path, std::string* bytes) { return read_file_bytes_at_most(path, INT_MAX, bytes); }

bool read_file_tail(const std::wstring& path, std::uint64_t max_bytes, std::string* bytes, bool* whole) {
    unique_hfile file = open_shared_for_reading(path);
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return false;
    const std::uint64_t count = std::min<std::uint64_t>({static_cast<std::uint64_t>(size.QuadPart), max_bytes, INT_MAX});
    LARGE_INTEGER start{};
    start.QuadPart = size.QuadPart - static_cast<LONGLONG>(count);
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return false;
    *whole = start.QuadPart == 0;
    return read_to_end(file.get(), static_cast<std::size_t>(count), bytes);
}

bool make_dirs(const std::wstring& path) {
    const dir_levels levels = split_dir_levels(path);
    if (is_folder(levels.path)) return true;
    // Usually only the last level is missing: try it at once before walking
    // the levels.
    if (create_folder(levels.path)) return true;
    // Levels are created from the top down, as a walk from the root would
    // create them, but the walk starts below the deepest level that already
    // exists rather than testing every level from the root again.
    std::size_t missing = levels.ends.size();
    while (missing > 0 && !is_folder(levels.path.substr(0, levels.ends[missing - 1]))) --missing;
    for (; missing < levels.ends.size(); ++missing) {
        create_folder(levels.path.substr(0, levels.ends[missing]));  // a failure shows below
    }
    if (is_folder(levels.path)) return true;  // the last level when the path ends in a separator
    return create_folder(levels.path);
}

void ensure_parent_dir(const std::wstring& path) {
    const std::wstring parent = parent_dir_of(path);
    if (!parent.empty()) make_dirs(parent);
}

namespace {

// The attributes a replacement carries over; read-only is refused before.
constexpr DWORD kept_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The file a path leads to, when one exists there.
struct write_target {
    bool exists = false;
    std::wstring path;  // the final path ("\\?\..."), so no length limit applies; else the path as given
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    DWORD links = 1;
};

std::wstring final_path_of(HANDLE file) {
    const DWORD size = GetFinalPathNameByHandleW(file, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (size == 0) return {};
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(file, path.data(), size, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= size) return {};
    path.resize(length);
    return path;
}

// Opening the path follows a symbolic link; whatever cannot be opened (no
// file yet, a folder) is written at the path itself and fails there if it must.
write_target find_write_target(const std::wstring& path) {
    write_target target;
    target.path = path;
    unique_hfile file = open_file(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return target;
    target.exists = true;
    target.attributes = info.dwFileAttributes;
    target.links = info.nNumberOfLinks;
    std::wstring final_path = final_path_of(file.get());
    if (!final_path.empty()) target.path = std::move(final_path);
    return target;
}

}  // namespace

bool write_file_atomic(const std::wstring& path, std::string_view bytes, file_write_outcome* outcome) {
    file_write_outcome unused;
    file_write_outcome& out = outcome ? *outcome : unused;
    out = file_write_outcome{};
    auto fail = [&](std::wstring step) {
        const DWORD error = GetLastError();
        out.failed_step = std::move(step);
        SetLastError(error);
        return false;
    };
    const write_target target = find_write_target(path);
    const std::wstring shown = plain_path_form(target.path);
    out.written_path = shown;
    if (target.exists && (target.attributes & FILE_ATTRIBUTE_READONLY)) {
        out.read_only = true;
        SetLastError(ERROR_ACCESS_DENIED);
        return fail(shown + L" is read-only");
    }

    // A short name of its own: the file's name with a suffix would push a
    // path near MAX_PATH over it.
    const std::wstring temp_path = temporary_path_beside(target.path, GetCurrentProcessId());
    const std::wstring temp_shown = plain_path_form(temp_path);
    const DWORD attributes = target.exists && (target.attributes & kept_attributes) ? target.attributes & kept_attributes
                                                                                      : FILE_ATTRIBUTE_NORMAL;
    unique_hfile file = open_file(temp_path, GENERIC_WRITE, 0, CREATE_ALWAYS, attributes);
    if (!file) return fail(L"CreateFileW failed for " + temp_shown);
    // The file that holds the whole new content: the temporary file, or the
    // copy it becomes before an in-place write.
    std::wstring whole_path = temp_path;
    // Keeps the error of the step that failed for the caller.
    auto remove_whole = make_scope_guard([&] {
        const DWORD error = GetLastError();
        file.close();
        delete_file(whole_path);
        SetLastError(error);
    });
    if (!write_all(file.get(), bytes)) return fail(L"WriteFile failed for " + temp_shown);
    if (!FlushFileBuffers(file.get())) return fail(L"FlushFileBuffers failed for " + temp_shown);
    file.close();

    // One rename replaces the old file. ReplaceFileW would keep more of the
    // old file's metadata, but Wine's version leaves a stray temporary file
    // in the folder when the old file is held open, and players run it there.
    // A file with several links is not renamed over: the other names would
    // keep the old content.
    if (target.links <= 1 &&
        move_file(temp_path, target.path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        remove_whole.dismiss();
        return true;
    }
    if (!target.exists) return fail(L"Failed to replace " + shown);

    out.links = target.links;
    out.replace_error = target.links > 1 ? 0 : GetLastError();
    // From the first byte written in place until the flush, a power cut or a
    // crash leaves the file cut: the whole content waits beside it under a
    // name that says whose it is, on the disk before the file is touched,
    // and goes only once the file is flushed. Where it cannot be renamed the
    // temporary file serves.
    const std::wstring copy_path = whole_copy_path_beside(target.path);
    if (move_file(temp_path, copy_path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) whole_path = copy_path;
    // Writing in place: an editor or a sync client that holds the file
    // without delete sharing usually still shares writing.
    unique_hfile in_place = open_file(target.path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!in_place) return fail(L"Failed to replace or overwrite " + shown);
    // The size is set before a byte is written: a shrink the system refuses
    // (a program maps the file) then leaves the old text whole, never the
    // new text followed by the old one's tail.
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(bytes.size());
    const bool sized = SetFilePointerEx(in_place.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(in_place.get()) &&
                       SetFilePointerEx(in_place.get(), LARGE_INTEGER{}, nullptr, FILE_BEGIN);
    if (!sized || !write_all(in_place.get(), bytes) || !FlushFileBuffers(in_place.get())) {
        // The complete content stays in its copy for the player.
        remove_whole.dismiss();
        out.kept_temp_path = plain_path_form(whole_path);
        return fail(sized ? L"Failed to overwrite " + shown : L"Failed to resize " + shown + L" for its new content");
    }
    in_place.close();
    out.written_in_place = true;
    return true;
}

bool write_file_atomic(const std::wstring& path, std::string_view bytes, std::wstring* failed_step) {
    file_write_outcome outcome;
    if (write_file_atomic(path, bytes, &outcome)) return true;
    const DWORD error = GetLastError();
    if (failed_step) *failed_step = std::move(outcome.failed_step);
    SetLastError(error);
    return false;
}
