/*
 * Hashes a file in chunks, checking for a stop before each read. The digest is set only by the
 * last step, while the byte count grows along the way, so the contents of hash count only after a
 * true return.
 */
#include "pipeline/file_hash_win32.h"

#include "common/file_calls_win32.h"
#include "common/stop_event_win32.h"
#include "common/unique_handle.h"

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
    // The buffer belongs to the caller and keeps its size, so one buffer can serve many files
    // without a new allocation.
    if (buffer->empty()) buffer->resize(hash_buffer_bytes);
    hash->bytes = 0;
    for (;;) {
        if (stop_requested(stop)) {
            SetLastError(ERROR_CANCELLED);
            return false;
        }
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer->data(), static_cast<DWORD>(buffer->size()), &got, nullptr)) return false;
        // A successful read of 0 bytes marks the end of the file; an empty file ends here at once
        // with a count of 0.
        if (got == 0) break;
        if (!sha256_update(&state, buffer->data(), got)) return false;
        hash->bytes += got;
        if (on_bytes) on_bytes(got);
    }
    return sha256_finish(&state, &hash->digest);
}
