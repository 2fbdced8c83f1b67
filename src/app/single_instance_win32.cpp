#include "app/single_instance_win32.h"

#include "common/final_path_win32.h"
#include "common/scope_guard.h"
#include "app/instance_name.h"
#include "ui/main_window_win32.h"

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
    while (!name.empty() && (name.back() == L'\\' || name.back() == L'/')) name.pop_back();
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

void bring_to_front(HWND window) {
    // Asynchronous: the other launcher's thread does it, and a busy one cannot hold this one up.
    if (IsIconic(window)) ShowWindowAsync(window, SW_RESTORE);
    SetForegroundWindow(window);
}

}  // namespace

bool claim_launcher_folder(const std::wstring& launcher_dir, launcher_instance* instance) {
    const unsigned long long hash = launcher_folder_hash(launcher_dir);
    const std::wstring slot_name = instance_object_name(L"window", hash);
    instance->folder_mutex.reset(CreateMutexW(nullptr, FALSE, instance_object_name(L"folder", hash).c_str()));
    if (!instance->folder_mutex) return true;
    const ULONGLONG deadline = GetTickCount64() + first_window_wait_ms;
    for (;;) {
        // Abandoned: the first launcher ended without letting go; the folder is free all the same.
        const DWORD taken = WaitForSingleObject(instance->folder_mutex.get(), poll_ms);
        if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) break;
        if (taken == WAIT_FAILED) return true;
        if (HWND first = published_window(slot_name)) {
            bring_to_front(first);
            return false;
        }
        if (GetTickCount64() >= deadline) return false;
    }
    instance->window_slot.reset(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), slot_name.c_str()));
    return true;
}

void publish_launcher_window(const launcher_instance& instance, HWND window) {
    if (!instance.window_slot) return;
    LONG* value = map_slot(instance.window_slot.get(), FILE_MAP_WRITE);
    if (!value) return;
    const auto unmap = make_scope_guard([value] { UnmapViewOfFile(value); });
    // Window handles keep their meaning in 32 bits across processes of either width.
    InterlockedExchange(value, HandleToLong(window));
}
