/*
 * The caller and its helper threads draw indices from one atomic counter until the counter passes
 * the count or a piece of work returns false. The shared record lives on share_work's stack, so
 * share_work waits for each helper it started before it returns.
 */
#include "common/work_share_win32.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "common/unique_handle.h"

namespace {

struct shared_work {
    std::size_t count;
    const std::function<bool(std::size_t)>* work;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};
};

void take_work(shared_work* shared) {
    while (!shared->ended.load()) {
        // fetch_add gives each index to one thread only; an index drawn here is run even if ended
        // is set meanwhile.
        const std::size_t i = shared->next.fetch_add(1);
        if (i >= shared->count) return;
        if (!(*shared->work)(i)) shared->ended = true;
    }
}

DWORD WINAPI work_thread(void* parameter) {
    take_work(static_cast<shared_work*>(parameter));
    return 0;
}

}  // namespace

std::size_t processor_count() {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    return std::max<std::size_t>(1, system.dwNumberOfProcessors);
}

void share_work(std::size_t count, std::size_t threads, const std::function<bool(std::size_t index)>& work) {
    shared_work shared{count, &work};
    std::vector<unique_handle> helpers;
    // Starts at 1 because the caller works too: 8 threads for 3 pieces start 2 helpers.
    for (std::size_t i = 1; i < std::min(threads, count); ++i) {
        unique_handle thread(CreateThread(nullptr, 0, work_thread, &shared, 0, nullptr));
        if (thread) helpers.push_back(std::move(thread));
    }
    take_work(&shared);
    for (const unique_handle& thread : helpers) WaitForSingleObject(thread.get(), INFINITE);
}
