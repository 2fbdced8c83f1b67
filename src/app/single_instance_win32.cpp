#include "app/single_instance_win32.h"

#include "common/file_calls_win32.h"
#include "common/final_path_win32.h"
#include "common/path_rules.h"
#include "common/scope_guard.h"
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

// The window the folder's first launcher published, when it is still there.
HWND published_window(const std::wstring& slot_name) {
    unique_handle slot(OpenFileMappingW(FILE_MAP_READ, FALSE, slot_name.c_str()));
    if (!slot) return nullptr;
    LONG* value = map_slot(slot.get(), FILE_MAP_READ);
    if (!value) return nullptr;
    // An aligned 32-bit read is whole; the view is read-only, so no interlocked call (they write).
    HWND window = static_cast<HWND>(LongToHandle(*static_cast<volatile LONG*>(value)));
    UnmapViewOfFile(value);
    // A window of the right class: the value is at most stale, never another program's.
    wchar_t class_name[64] = {};
    if (!window || !IsWindow(window) || !GetClassNameW(window, class_name, 64) ||
        lstrcmpW(class_name, main_window_class) != 0) {
        return nullptr;
    }
    return window;
}

enum class lock_try { taken, held, cannot_tell };

// A folder where no file can be made (read-only media, a folder the user
// may only read) still gets one launcher per session and spelling: the
// named mutex of earlier versions.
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

lock_try try_lock_file(const std::wstring& lock_path, const std::wstring& launcher_dir, launcher_instance* instance) {
    // Read access is enough to hold it, and opens a lock file that is read-only.
    instance->lock_file = open_file(lock_path, GENERIC_READ, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (instance->lock_file) return lock_try::taken;
    if (GetLastError() == ERROR_SHARING_VIOLATION) return lock_try::held;
    return try_folder_mutex(launcher_dir, instance);
}

}  // namespace

void bring_to_front(HWND window) {
    // Asynchronous: the other launcher's thread does it, and a busy one cannot hold this one up.
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
}

folder_claim claim_launcher_folder(const std::wstring& launcher_dir, launcher_instance* instance, HWND* other) {
    *other = nullptr;
    const std::wstring slot_name = instance_object_name(L"window", launcher_folder_hash(launcher_dir));
    std::wstring lock_path;
    path_join(&lock_path, launcher_dir, launcher_lock_file_name);
    const ULONGLONG deadline = GetTickCount64() + first_window_wait_ms;
    for (;;) {
        if (try_lock_file(lock_path, launcher_dir, instance) != lock_try::held) break;
        if ((*other = published_window(slot_name)) != nullptr) return folder_claim::other_window;
        // Still there after the wait: stuck at a start-up box, or in another session or user's.
        if (GetTickCount64() >= deadline) return folder_claim::other_unseen;
        Sleep(poll_ms);
    }
    instance->window_slot.reset(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), slot_name.c_str()));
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
