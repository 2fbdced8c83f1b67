#pragma once
// The SHA-256 of a file on disk, read once from start to end.
#include <windows.h>

#include <cstdint>
#include <functional>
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
