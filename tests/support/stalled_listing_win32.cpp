#include "support/stalled_listing_win32.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "common/folder_walk_win32.h"

namespace {

constexpr DWORD longest_stall_ms = 20000;

std::wstring stall_name;
HANDLE release = nullptr;
std::atomic<int> inside{0};
std::atomic<bool> came_upon{false};

BOOL WINAPI stalling_find_next(HANDLE find, WIN32_FIND_DATAW* entry) {
    inside.fetch_add(1);
    const BOOL found = FindNextFileW(find, entry);
    const DWORD error = GetLastError();
    if (found && stall_name == entry->cFileName) {
        came_upon = true;
        // A launcher that waits for it fails its test instead of hanging it.
        WaitForSingleObject(release, longest_stall_ms);
    }
    inside.fetch_sub(1);
    SetLastError(error);
    return found;
}

}  // namespace

stalled_listings::stalled_listings(std::wstring name) {
    stall_name = std::move(name);
    came_upon = false;
    release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!release) {
        std::fprintf(stderr, "stalled_listings: CreateEventW failed (GetLastError=%lu)\n", GetLastError());
        std::abort();
    }
    set_find_next_call(stalling_find_next);
}

stalled_listings::~stalled_listings() {
    set_find_next_call(nullptr);
    SetEvent(release);
    while (inside.load() > 0) Sleep(1);
    CloseHandle(release);
    release = nullptr;
}

bool stalled_listings::reached() const { return came_upon.load(); }
