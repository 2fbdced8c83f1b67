#include "app/single_instance_win32.h"

#include "common/file_calls_win32.h"
#include "common/final_path_win32.h"
#include "common/path_rules.h"
#include "common/unique_handle.h"
#include "app/user_only_security_win32.h"
#include "common/scope_guard.h"
#include "common/text.h"
#include "app/instance_name.h"
#include "common/product_caption.h"

namespace {

// How long a second start waits for the first launcher's window, which may
// still be on its way (both started by one double click too many), or for
// a first launcher that is closing to be gone.
constexpr DWORD first_window_wait_ms = 5000;
constexpr DWORD poll_ms = 50;

// The folder as the file system names it, in one case: the same folder
// reached by another spelling (short names, case, a link) gives the same
// text. Without a final name, the spelling in hand is the best there is.
unsigned long long launcher_folder_hash(const std::wstring& launcher_dir) {
    std::wstring name;
    if (!final_path_of(launcher_dir, &name)) name = launcher_dir;
    name.resize(without_trailing_separators(name).size());
    if (!name.empty()) CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return folder_hash(std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size()));
}

LONG* map_slot(HANDLE slot, DWORD access) { return static_cast<LONG*>(MapViewOfFile(slot, access, 0, 0, sizeof(LONG))); }

// A window of the launcher's class whose process runs from this folder:
// what the slot says is checked, never believed, as any program of the
// session could have written it.
bool launcher_window_of_folder(HWND window, unsigned long long folder) {
    wchar_t class_name[64] = {};
    if (!window || !IsWindow(window) || !GetClassNameW(window, class_name, 64) ||
        lstrcmpW(class_name, main_window_class) != 0) {
        return false;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    unique_handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    std::wstring image(path_capacity, L'\0');
    DWORD length = static_cast<DWORD>(image.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, image.data(), &length)) return false;
    image.resize(length);
    return launcher_folder_hash(folder_part(image)) == folder;
}

// The window the folder's first launcher published, when it is still there.
HWND published_window(const std::wstring& slot_name, unsigned long long folder) {
    unique_handle slot(OpenFileMappingW(FILE_MAP_READ | READ_CONTROL, FALSE, slot_name.c_str()));
    // Another user's slot is not this folder's launcher's, whatever it says.
    if (!slot || !owned_by_current_user(slot.get())) return nullptr;
    LONG* value = map_slot(slot.get(), FILE_MAP_READ);
    if (!value) return nullptr;
    // An aligned 32-bit read is whole; the view is read-only, so no interlocked call (they write).
    HWND window = static_cast<HWND>(LongToHandle(*static_cast<volatile LONG*>(value)));
    UnmapViewOfFile(value);
    return launcher_window_of_folder(window, folder) ? window : nullptr;
}

enum class lock_try { taken, held, cannot_tell };

// A folder where no lock file can be opened (read-only media, a folder the
// user may only read, a program that holds the file without sharing) still
// gets one launcher per session and spelling: the named mutex of earlier
// versions.
lock_try try_folder_mutex(const std::wstring& launcher_dir, launcher_instance* instance) {
    if (!instance->folder_mutex) {
        const std::wstring name = instance_object_name(L"folder", launcher_folder_hash(launcher_dir));
        instance->folder_mutex.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
        if (!instance->folder_mutex) return lock_try::cannot_tell;
    }
    // Abandoned: the first launcher ended without letting go; the folder is free all the same.
    const DWORD taken = WaitForSingleObject(instance->folder_mutex.get(), 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) return lock_try::taken;
    return taken == WAIT_TIMEOUT ? lock_try::held : lock_try::cannot_tell;
}

// The byte of the lock file that the running launcher locks: far past the
// end of the empty file, so a program that reads the file never meets it.
constexpr DWORD lock_offset = 0x40000000;

// The lock is a byte range of the file, not the file: the file is opened
// with every sharing, so a program that holds it open (a backup or sync
// client, a virus scan, another user who may read the folder) never stops
// a start. Write access where it can be had: Wine shows a range to a
// launcher of another Wine prefix (another wineserver) only as a Unix
// write lock, which needs it; reading is enough for Windows itself (a
// read-only lock file, a program that shares no writing).
lock_try try_lock_file(const std::wstring& lock_path, launcher_instance* instance) {
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    unique_hfile file = open_file(lock_path, GENERIC_READ | GENERIC_WRITE, share, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file) file = open_file(lock_path, GENERIC_READ, share, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (!file) return lock_try::cannot_tell;
    OVERLAPPED at{};
    at.Offset = lock_offset;
    if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        return GetLastError() == ERROR_LOCK_VIOLATION ? lock_try::held : lock_try::cannot_tell;
    }
    // Held until the handle closes, at the latest when the process ends.
    instance->lock_file = std::move(file);
    return lock_try::taken;
}

// The lock file's range, and the session's mutex beside it: a launcher of
// this session that could not open the file holds the folder by the mutex
// alone.
lock_try try_claim(const std::wstring& lock_path, const std::wstring& launcher_dir, launcher_instance* instance) {
    const lock_try file = try_lock_file(lock_path, instance);
    if (file == lock_try::held) return lock_try::held;
    const lock_try mutex = try_folder_mutex(launcher_dir, instance);
    if (mutex == lock_try::held) {
        instance->lock_file.close();
        return lock_try::held;
    }
    return file == lock_try::taken || mutex == lock_try::taken ? lock_try::taken : lock_try::cannot_tell;
}

}  // namespace

std::wstring window_slot_name(const std::wstring& launcher_dir) {
    return instance_object_name(L"window", launcher_folder_hash(launcher_dir));
}

void bring_to_front(HWND window) {
    // Asynchronous: the other launcher's thread does it, and a busy one cannot hold this one up.
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
}

folder_claim claim_launcher_folder(const std::wstring& launcher_dir, launcher_instance* instance, HWND* other) {
    *other = nullptr;
    const unsigned long long folder = launcher_folder_hash(launcher_dir);
    const std::wstring slot_name = window_slot_name(launcher_dir);
    std::wstring lock_path;
    path_join(&lock_path, launcher_dir, launcher_lock_file_name);
    const ULONGLONG deadline = GetTickCount64() + first_window_wait_ms;
    for (;;) {
        if (try_claim(lock_path, launcher_dir, instance) != lock_try::held) break;
        if ((*other = published_window(slot_name, folder)) != nullptr) return folder_claim::other_window;
        // Still there after the wait: stuck at a start-up box, or in another session or user's.
        if (GetTickCount64() >= deadline) return folder_claim::other_unseen;
        Sleep(poll_ms);
    }
    // The player's alone: no other user's program may read or write it.
    user_only_security security;
    const bool secured = make_user_only_security(&security);
    unique_handle slot(CreateFileMappingW(INVALID_HANDLE_VALUE, secured ? &security.attributes : nullptr, PAGE_READWRITE,
                                          0, sizeof(LONG), slot_name.c_str()));
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Made before this launcher held the folder: the player's own (a second
    // start that was reading it a moment ago) is written over; another
    // user's is not used, so no start is pointed at a window through it.
    if (slot && existed && !owned_by_current_user(slot.get())) slot.close();
    instance->window_slot = std::move(slot);
    return folder_claim::first;
}

void publish_launcher_window(const launcher_instance& instance, HWND window) {
    if (!instance.window_slot) return;
    LONG* value = map_slot(instance.window_slot.get(), FILE_MAP_WRITE);
    if (!value) return;
    const auto unmap = make_scope_guard([value] { UnmapViewOfFile(value); });
    // Window handles keep their meaning in 32 bits across processes of either width.
    InterlockedExchange(value, HandleToLong(window));
}
