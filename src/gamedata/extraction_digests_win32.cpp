#include "gamedata/extraction_digests_win32.h"

#include <algorithm>

#include "common/file_calls_win32.h"
#include "common/path_rules.h"
#include "common/upper_case_win32.h"
#include "common/work_share_win32.h"

namespace {

// innoextract finishes one file at a time, and one thread hashes faster
// than it unpacks; a second keeps a large file from holding up the next.
constexpr std::size_t most_early_threads = 2;

std::wstring key_of(const std::wstring& path) {
    std::wstring key = path;
    upper_case_like_windows(key.data(), key.size());
    return key;
}

// The merge flushes every file before its rename, and waits for the disk
// then; flushed here, while innoextract still unpacks, a file has little
// left to write by then. Only what opens for writing as it is: the merge's
// own flush deals with the rest.
void flush_early(const std::wstring& path) {
    const unique_hfile file = open_file(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file) FlushFileBuffers(file.get());
}

void hash_waiting_files(extraction_digests* d) {
    std::vector<char> buffer;
    std::unique_lock<std::mutex> held(d->lock);
    for (;;) {
        d->changed.wait(held, [d] { return d->quit || !d->waiting.empty(); });
        if (d->waiting.empty()) return;
        const extraction_digests::waiting_file file = std::move(d->waiting.front());
        d->waiting.pop_front();
        ++d->hashing;
        held.unlock();
        file_hash hash;
        const bool read = hash_file(file.path, d->cancel.get(), &buffer, &hash);
        if (read) flush_early(file.path);
        held.lock();
        --d->hashing;
        extraction_digests::known_file& known = d->files[file.key];
        // Named again meanwhile: what was read may be the old file, or half the new one.
        if (read && known.named == file.named) {
            known.hashed = true;
            known.hashed_when = file.named;
            known.hash = hash;
        }
        d->changed.notify_all();
    }
}

void end_threads(extraction_digests* d) {
    {
        const std::lock_guard<std::mutex> held(d->lock);
        d->quit = true;
    }
    d->changed.notify_all();
    for (std::thread& thread : d->threads) thread.join();
    d->threads.clear();
}

}  // namespace

extraction_digests::~extraction_digests() { drop_extraction_digests(this); }

void start_extraction_digests(extraction_digests* d, const std::wstring& folder) {
    d->folder = folder;
    d->cancel.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!d->cancel) return;
    const std::size_t count = std::min(processor_count(), most_early_threads);
    for (std::size_t i = 0; i < count; ++i) d->threads.emplace_back(hash_waiting_files, d);
}

void read_extraction_output(extraction_digests* d, std::wstring_view piece, bool ended) {
    if (d->threads.empty() || d->lines.doubtful) return;
    d->events.clear();
    read_extraction_lines(&d->lines, piece, &d->events);
    const std::lock_guard<std::mutex> held(d->lock);
    d->whole = d->whole || ended;
    for (extraction_event& event : d->events) {
        std::wstring path;
        // A name too long to follow might be any file's.
        if (!path_join(&path, d->folder, with_backslashes(event.path))) d->lines.doubtful = true;
        if (d->lines.doubtful) break;
        std::wstring key = key_of(path);
        extraction_digests::known_file& known = d->files[key];
        if (event.what == extraction_event::kind::named) {
            ++known.named;
            known.hashed = false;
        } else {
            d->waiting.push_back({std::move(key), std::move(path), known.named});
        }
    }
    if (d->lines.doubtful) {
        d->doubtful = true;
        d->waiting.clear();
    }
    if (!d->waiting.empty()) d->changed.notify_all();
}

void finish_extraction_digests(extraction_digests* d) {
    std::unique_lock<std::mutex> held(d->lock);
    d->changed.wait(held, [d] { return d->threads.empty() || (d->waiting.empty() && d->hashing == 0); });
    held.unlock();
    end_threads(d);
}

void drop_extraction_digests(extraction_digests* d) {
    {
        const std::lock_guard<std::mutex> held(d->lock);
        d->dropped = true;
        d->waiting.clear();
        if (d->cancel) SetEvent(d->cancel.get());
    }
    end_threads(d);
    d->files.clear();
}

bool early_digest_of(extraction_digests* d, const std::wstring& path, std::uint64_t bytes, file_hash* hash) {
    if (!d) return false;
    const std::lock_guard<std::mutex> held(d->lock);
    if (d->dropped || !d->whole || d->doubtful) return false;
    const auto known = d->files.find(key_of(path));
    if (known == d->files.end() || !known->second.hashed || known->second.hashed_when != known->second.named ||
        known->second.hash.bytes != bytes) {
        return false;
    }
    *hash = known->second.hash;
    ++d->taken;
    return true;
}
