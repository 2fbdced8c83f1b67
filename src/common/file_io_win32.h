#pragma once
// Whole-file reads and crash-safe whole-file writes, and the folders they go in.
#include <cstdint>
#include <string>
#include <string_view>

// What a path names right now; a link counts as what it points to.
bool is_file(const std::wstring& path);
bool is_folder(const std::wstring& path);

// Creates the folder and every missing folder above it (never the root).
// Paths are cut to 1039 units; either separator. True when it exists as a
// folder at the end.
bool make_dirs(const std::wstring& path);
// Creates the folder that will hold the file at path.
void ensure_parent_dir(const std::wstring& path);

// Reads every byte; the file may be open elsewhere for reading or writing.
bool read_file_bytes(const std::wstring& path, std::string* bytes);
// read_file_bytes for a file another program writes, which may be of any
// size: one larger than max_bytes is not read (false, GetLastError
// ERROR_FILE_TOO_LARGE), so no such file can take the process's memory.
bool read_file_bytes_at_most(const std::wstring& path, std::uint64_t max_bytes, std::string* bytes);
// Reads the last max_bytes bytes (every byte of a smaller file), shared as
// read_file_bytes; *whole tells whether that was the whole file.
bool read_file_tail(const std::wstring& path, std::uint64_t max_bytes, std::string* bytes, bool* whole);

// Forces a file that another program wrote (a tool's output about to be
// renamed into place) out to the disk, so a power cut after the rename
// cannot leave the name with zeroed content. A read-only file is flushed
// too and stays read-only. False, with GetLastError set, when it cannot be
// opened for writing or the flush fails.
bool flush_file(const std::wstring& path);

// How a write went, for the caller's log (nothing here logs).
struct file_write_outcome {
    // On failure: the step that failed and its file, for a log_last_error line.
    std::wstring failed_step;
    // On failure: the file is read-only, and the launcher does not write over
    // that (GetLastError is ERROR_ACCESS_DENIED); nothing was changed.
    bool read_only = false;
    // On success: the file was overwritten where it is instead of being
    // replaced, because it has several links (replacing would cut it off
    // from the others) or because the system refused to replace it
    // (replace_error; typically a program holds it open without delete
    // sharing).
    bool written_in_place = false;
    std::uint32_t links = 1;
    std::uint32_t replace_error = 0;
    // The file written: the path itself, or the file a symbolic link at the
    // path leads to, in the form a player reads.
    std::wstring written_path;
    // On failure of an in-place write: the copy that holds the whole new
    // content ("<file>.qor-copy", else the temporary file), kept for the
    // player (the file itself is as it was when its size could not be set,
    // and half written otherwise).
    std::wstring kept_temp_path;
};

// Writes bytes to a short-named temporary file in the folder of the file the
// path leads to (a symbolic link is followed, so the link stays and its
// target changes), checks every write, flushes, gives it the old file's
// attributes and then replaces the file in one step. Where replacing is
// refused or the file has several links, the file is overwritten in place
// once the complete temporary file exists and has been renamed, on the disk,
// to whole_copy_path_beside the file (its size set first, so the old text
// never trails the new); that copy is removed once the file is flushed, or
// kept and named in kept_temp_path when the overwrite failed, and stays
// behind after a power cut or a crash in between. A read-only
// file is refused. On any other failure the file is left as it was, the
// temporary file is removed and the result is false, with GetLastError kept
// for the caller's log line.
bool write_file_atomic(const std::wstring& path, std::string_view bytes, file_write_outcome* outcome);
// The same for callers that only log a failure: *failed_step (when given)
// names the step and its file.
bool write_file_atomic(const std::wstring& path, std::string_view bytes, std::wstring* failed_step = nullptr);
