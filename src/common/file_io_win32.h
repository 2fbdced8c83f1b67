#pragma once
// Whole-file reads and crash-safe whole-file writes.
#include <string>
#include <string_view>

// What a path names right now; a link counts as what it points to.
bool is_file(const std::wstring& path);
bool is_folder(const std::wstring& path);

// Reads every byte; the file may be open elsewhere for reading or writing.
bool read_file_bytes(const std::wstring& path, std::string* bytes);
// Writes bytes to a temporary file beside path, checks every write, flushes,
// and then replaces path in one step. On any failure path is left as it was,
// the temporary file is removed and the result is false, with GetLastError
// kept and *failed_step (when given) naming the step and its file, for the
// caller's log line.
bool write_file_atomic(const std::wstring& path, std::string_view bytes, std::wstring* failed_step = nullptr);
