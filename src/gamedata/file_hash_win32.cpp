/*
 * Computes SHA-256 digests in three ways: one file on the calling thread, a list of files spread
 * over a few threads, and a stream of chunks on a background thread. The list version runs the
 * one-file version for each path it gets to. The background version passes one chunk at a time
 * through background_hash, where pending, guarded by lock, says whose turn it is: the worker's
 * while true, the caller's while false.
 */
#include "gamedata/file_hash_win32.h"

#include <algorithm>

#include "common/file_calls_win32.h"
#include "common/stop_event_win32.h"
#include "common/unique_handle.h"
#include "common/work_share_win32.h"

namespace {
// As the copy loop reads: larger buffers measured no faster under Wine.
constexpr std::size_t hash_buffer_bytes = 1 << 20;
}  // namespace

bool hash_file(const std::wstring& path, HANDLE stop, std::vector<char>* buffer, file_hash* hash,
               const std::function<void(std::uint64_t bytes)>& on_bytes) {
    unique_hfile file = open_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (!file) return false;
    sha256_state state;
    if (!sha256_begin(&state)) return false;
    if (buffer->empty()) buffer->resize(hash_buffer_bytes);
    hash->bytes = 0;
    for (;;) {
        // Asked before each read, so a stop waits for at most one buffer's worth of reading and
        // hashing.
        if (stop_requested(stop)) {
            SetLastError(ERROR_CANCELLED);
            return false;
        }
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer->data(), static_cast<DWORD>(buffer->size()), &got, nullptr)) return false;
        if (got == 0) break;
        if (!sha256_update(&state, buffer->data(), got)) return false;
        hash->bytes += got;
        if (on_bytes) on_bytes(got);
    }
    return sha256_finish(&state, &hash->digest);
}

namespace {
// Enough to keep two or four cores reading and hashing; more threads only
// compete for the disk.
constexpr std::size_t most_hash_threads = 4;
}  // namespace

void hash_files(const std::vector<std::wstring>& paths, HANDLE stop, bool stop_at_failure,
                std::vector<hashed_file>* results, const std::function<void(std::uint64_t bytes)>& on_bytes) {
    results->assign(paths.size(), hashed_file{});
    std::mutex progress;
    std::function<void(std::uint64_t)> told;
    if (on_bytes) {
        told = [&](std::uint64_t bytes) {
            std::lock_guard<std::mutex> held(progress);
            on_bytes(bytes);
        };
    }
    // A buffer for each file in hand, kept for the next file: at most one a thread.
    std::mutex spare_lock;
    std::vector<std::vector<char>> spare;
    share_work(paths.size(), std::min(processor_count(), most_hash_threads), [&](std::size_t i) {
        std::vector<char> buffer;
        {
            std::lock_guard<std::mutex> held(spare_lock);
            if (!spare.empty()) {
                buffer = std::move(spare.back());
                spare.pop_back();
            }
        }
        hashed_file& result = (*results)[i];
        result.read = hash_file(paths[i], stop, &buffer, &result.hash, told);
        // Taken at once, since the last error belongs to this thread and a later call could
        // replace it.
        if (!result.read) result.error = GetLastError();
        std::lock_guard<std::mutex> held(spare_lock);
        spare.push_back(std::move(buffer));
        // False tells share_work to start no further file; a stop does so even when failures are
        // tolerated.
        return result.read || (!stop_at_failure && result.error != ERROR_CANCELLED);
    });
}

namespace {

void hash_loop(background_hash* hash) {
    std::unique_lock<std::mutex> held(hash->lock);
    for (;;) {
        hash->changed.wait(held, [hash] { return hash->pending || hash->quit; });
        // Reached with pending false only on quit, so a chunk handed over before the destructor
        // ran is still hashed and its data must last until then.
        if (!hash->pending) return;
        const char* data = hash->data;
        const std::size_t size = hash->size;
        // Hashing runs unlocked so that the caller can get on; data and state stay the worker's
        // until pending is cleared, as the caller's functions wait for that first.
        held.unlock();
        const bool ok = sha256_update(&hash->state, data, size);
        held.lock();
        hash->ok = hash->ok && ok;
        hash->pending = false;
        hash->changed.notify_all();
    }
}

void wait_until_done(background_hash* hash, std::unique_lock<std::mutex>* held) {
    hash->changed.wait(*held, [hash] { return !hash->pending; });
}

}  // namespace

background_hash::~background_hash() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> held(lock);
        quit = true;
    }
    changed.notify_all();
    thread.join();
}

bool begin_background_hash(background_hash* hash) {
    std::unique_lock<std::mutex> held(hash->lock);
    wait_until_done(hash, &held);
    hash->ok = true;
    if (!sha256_begin(&hash->state)) return false;
    // The new thread blocks on lock until this function returns; later digests reuse it.
    if (!hash->thread.joinable()) hash->thread = std::thread(hash_loop, hash);
    return true;
}

// Needs the thread from begin_background_hash: with none, pending would stay true and the next
// wait would not end.
void hash_chunk(background_hash* hash, const char* data, std::size_t size) {
    std::unique_lock<std::mutex> held(hash->lock);
    wait_until_done(hash, &held);
    hash->data = data;
    hash->size = size;
    hash->pending = true;
    hash->changed.notify_all();
}

bool finish_background_hash(background_hash* hash, sha256_bytes* digest) {
    std::unique_lock<std::mutex> held(hash->lock);
    wait_until_done(hash, &held);
    // sha256_finish stands first so that it runs even when an update failed.
    return sha256_finish(&hash->state, digest) && hash->ok;
}
