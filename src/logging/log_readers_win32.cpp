#include "logging/log_readers_win32.h"

#include <algorithm>
#include <atomic>

#include "common/lock_hold_win32.h"

namespace {

// A reader per running child, and one more for each child whose own child
// still holds its output: a few at a time. A fixed table needs no allocation.
constexpr std::size_t max_recorded = 64;

struct reader_record {
    SRWLOCK guard = SRWLOCK_INIT;
    HANDLE pipes[max_recorded] = {};
    std::size_t count = 0;
    std::atomic<bool> stopping{false};
};

reader_record g_readers;

// Cancels every recorded read; returns how many readers are recorded.
std::size_t cancel_recorded_reads() {
    const lock_hold hold(&g_readers.guard);
    // CancelIoEx also ends a synchronous read issued by another thread.
    for (std::size_t i = 0; i < g_readers.count; ++i) CancelIoEx(g_readers.pipes[i], nullptr);
    return g_readers.count;
}

}  // namespace

bool record_log_reader(HANDLE pipe) {
    const lock_hold hold(&g_readers.guard);
    const bool room = g_readers.count < max_recorded;
    if (room) g_readers.pipes[g_readers.count++] = pipe;
    return room;
}

void forget_log_reader(HANDLE pipe, bool close) {
    const lock_hold hold(&g_readers.guard);
    HANDLE* const end = g_readers.pipes + g_readers.count;
    HANDLE* const found = std::find(g_readers.pipes, end, pipe);
    if (found != end) {
        *found = end[-1];
        --g_readers.count;
    }
    if (close) CloseHandle(pipe);
}

bool log_readers_may_read() { return !g_readers.stopping; }

std::size_t stop_log_readers(DWORD timeout_ms) {
    g_readers.stopping = true;
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    // A reader that looked at the flag just before it was set can start its
    // read just after a cancel, so the cancel is repeated until all have gone.
    std::size_t left = cancel_recorded_reads();
    while (left > 0 && GetTickCount64() < deadline) {
        Sleep(10);
        left = cancel_recorded_reads();
    }
    g_readers.stopping = false;
    return left;
}
