#pragma once
// The SHA-256 of a file on disk, read once from start to end.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "common/sha256_win32.h"

struct file_hash {
    std::uint64_t bytes = 0;
    sha256_bytes digest{};
};

// Reads every byte of path (open elsewhere for anything is fine) through
// buffer (sized at the first call). on_bytes, when given, hears each read's
// count, for a progress figure. False with GetLastError set when the file
// cannot be read, and false with ERROR_CANCELLED when stop (a manual-reset
// event; null: never) was set between two reads.
bool hash_file(const std::wstring& path, HANDLE stop, std::vector<char>* buffer, file_hash* hash,
               const std::function<void(std::uint64_t bytes)>& on_bytes = {});

// One file's result from hash_files.
struct hashed_file {
    bool read = false;
    DWORD error = 0;  // GetLastError of a failed read (ERROR_CANCELLED: stopped); 0: not reached
    file_hash hash;
};

// The digests of paths, one result each in the same order, read on as many
// threads as there are processors (at most a few; the caller's thread is
// one of them). on_bytes is called on one thread at a time. A stop, and
// with stop_at_failure any failed read, starts no further file; every file
// before the failed one is still read, so the first failure in order is the
// one a one-by-one reading would have met first.
void hash_files(const std::vector<std::wstring>& paths, HANDLE stop, bool stop_at_failure,
                std::vector<hashed_file>* results, const std::function<void(std::uint64_t bytes)>& on_bytes = {});

// A digest taken on a thread of its own while the caller goes on: a copy
// hands each chunk over and writes it meanwhile, so with a second core free
// the hashing costs the copy no time. One chunk is in hand at a time:
// hash_chunk waits until the one before is done, so the caller alternates
// two buffers. The thread starts at the first digest and ends with the record.
struct background_hash {
    std::mutex lock;
    std::condition_variable changed;
    const char* data = nullptr;
    std::size_t size = 0;
    bool pending = false;  // a chunk is handed over and not yet hashed
    bool quit = false;
    bool ok = true;        // every update of this digest succeeded
    sha256_state state;
    std::thread thread;
    ~background_hash();
};

// Starts a digest (the thread too, the first time); false with GetLastError set.
bool begin_background_hash(background_hash* hash);
// Hands data over; it must stay as it is until the next hash_chunk or finish returns.
void hash_chunk(background_hash* hash, const char* data, std::size_t size);
// Waits for the last chunk and ends the digest; false when any update failed.
bool finish_background_hash(background_hash* hash, sha256_bytes* digest);
