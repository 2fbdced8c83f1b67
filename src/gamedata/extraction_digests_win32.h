#pragma once
// The digests of a setup's files taken while innoextract still unpacks the
// rest: its output is read as it comes (gamedata/extraction_lines.h), and a
// file it has finished is hashed on a thread of its own, straight from the
// cache it was just written to, and flushed there. The record built after
// the merge takes these digests instead of reading the files once more, and
// the merge's flush before each rename finds little left to write.
//
// A digest counts only for a file that no line named again after the
// hashing began (a file innoextract writes twice is hashed again when it is
// finished once more, or after the end), only when innoextract's whole
// output was read and its file lines could all be read, and only for a file
// that still has the size that was hashed. A stop or a failed extraction
// drops them all.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/unique_handle.h"
#include "gamedata/extraction_lines.h"
#include "gamedata/file_hash_win32.h"

struct extraction_digests {
    struct known_file {
        unsigned named = 0;  // how many lines have named it
        bool hashed = false;
        unsigned hashed_when = 0;  // named's value when its hashing began
        file_hash hash;
    };
    struct waiting_file {
        std::wstring key;
        std::wstring path;
        unsigned named = 0;
    };
    std::wstring folder;   // the extraction folder
    extraction_lines lines;  // read by the output's reader only, one piece at a time
    std::vector<extraction_event> events;
    std::mutex lock;
    std::condition_variable changed;
    std::unordered_map<std::wstring, known_file> files;  // by the file's path as Windows compares it
    std::deque<waiting_file> waiting;
    std::size_t hashing = 0;  // files in hand
    bool whole = false;       // the output was read to its end
    bool doubtful = false;    // a file line could not be read: no digest counts
    bool dropped = false;
    bool quit = false;
    unique_handle cancel;  // set: the digests in hand end at their next read
    std::vector<std::thread> threads;
    std::size_t taken = 0;  // digests the record took
    ~extraction_digests();
};

// Starts the hashing threads for the extraction into folder. Without them
// (no event or thread to be had) nothing is hashed early: the record reads
// every file after the merge, as it would anyway.
void start_extraction_digests(extraction_digests* digests, const std::wstring& folder);
// run_tool_until's on_output for innoextract's run.
void read_extraction_output(extraction_digests* digests, std::wstring_view piece, bool ended);
// After innoextract has exited with its files whole: waits for the files in hand.
void finish_extraction_digests(extraction_digests* digests);
// After a stop or a failure: ends the files in hand at once, so no handle
// keeps the extraction folder from being removed, and forgets every digest.
void drop_extraction_digests(extraction_digests* digests);
// The digest of the file at path (below the extraction folder) when it was
// taken early and counts for it now (bytes: its size now); false: read it.
bool early_digest_of(extraction_digests* digests, const std::wstring& path, std::uint64_t bytes, file_hash* hash);
