/*
 * Compares the assets folder with the record kept beside it, and writes that record. Two checks
 * read the same list: find_missing_or_cut looks at directory listings alone, verify_game_data
 * reads the contents through hash_files. record_files_as_they_are goes the other way and builds a
 * new list from the disk. Paths change form in two functions, recordable_path (disk to record) and
 * recorded_file_path (record to disk). A rerecording has a fixed order of calls: start,
 * rerecord_file after a file is rewritten, then finish, with its changed flag carrying unsaved
 * entries from call to call.
 */
#include "gamedata/game_data_check_win32.h"

#include <unordered_map>

#include "common/file_io_win32.h"
#include "common/final_path_win32.h"
#include "common/folder_walk_win32.h"
#include "common/path_rules.h"
#include "common/text.h"
#include "common/file_stamp_win32.h"
#include "logging/log_sink.h"
#include "gamedata/file_hash_win32.h"
#include "gamedata/tree_copy_win32.h"

namespace {

// How many differing files the verification names.
constexpr std::size_t named_damaged_files = 5;

// Windows matches file names without case, so both sides of a lookup must pass through here: a
// recorded "Data/X.bin" would otherwise not meet "data/x.bin" in a listing.
std::wstring lower_key(std::wstring_view relative) { return str_dup_lower(relative); }

std::uint64_t entry_bytes(const WIN32_FIND_DATAW& entry) {
    return size_in_bytes(entry);
}

// The copy and the merge write through a folder link inside the assets
// folder, so the record lists the files behind it and the check must find
// them there too; a link back to a folder the walk is inside would never
// end. links_entered caps chains of links that lead out and back in.
constexpr int max_links_entered = 64;

// Compares resolved paths, since the link's own name says nothing about where it leads. With the
// walk in D:\a\b, a link to D:\a\b or to D:\a is refused, because the walk would come back to
// itself; one to D:\c is followed and counted. A link or parent that cannot be resolved is not
// entered.
bool follow_folder_link(const std::wstring& parent, const std::wstring& link, int* links_entered) {
    if (*links_entered >= max_links_entered) return false;
    std::wstring target;
    std::wstring inside;
    if (!final_path_of(link, &target) || !final_path_of(parent, &inside)) return false;
    if (same_path(target, inside) || below_folder(inside, target) != 0) return false;
    ++*links_entered;
    return true;
}

// Whether the walk enters the folder entry below parent.
bool walk_into(const std::wstring& parent, const std::wstring& folder, const WIN32_FIND_DATAW& entry,
               int* links_entered) {
    // Ordinary folders are entered without being resolved and do not use up the link allowance.
    return !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
           follow_folder_link(parent, folder, links_entered);
}

}  // namespace

std::wstring record_path_of(const launcher_paths& paths) {
    std::wstring path;
    path_join(&path, paths.assets_path, record_file_name);
    return path;
}

// The reverse of recordable_path. It checks nothing itself: that the result stays below the assets
// folder rests on relative having passed record_path_safe, as the paths from parse_record have.
std::wstring recorded_file_path(const launcher_paths& paths, std::wstring_view relative) {
    std::wstring path;
    path_join(&path, paths.assets_path, with_backslashes(relative));
    return path;
}

// With assets in C:\Qor, C:\Qor\sub\x.bin gives "sub/x.bin": below_folder returns 6, the length of
// the folder part, and the cut at 7 also drops the separator. *relative is left alone when the
// answer is false.
bool recordable_path(const launcher_paths& paths, const std::wstring& path, std::wstring* relative) {
    const std::size_t assets_length = below_folder(path, paths.assets_path);
    if (assets_length == 0) return false;
    const std::wstring_view name = file_part(path);
    if (is_part_file_name(name)) return false;
    for (const std::wstring* own : {&paths.convert_marker_path, &paths.intro_marker_path}) {
        if (same_path(path, *own)) return false;
    }
    const std::wstring rest = with_slashes(std::wstring_view(path).substr(assets_length + 1));
    // These names are compared with the whole relative path, so a qor.cfg in a subfolder can still
    // be recorded. record_path_safe is asked here because parse_record asks it too: one refused
    // name in a saved record would make the whole record count as damaged.
    if (str_equal_nocase(rest, record_file_name) || str_equal_nocase(rest, L"qor.cfg") || !record_path_safe(rest)) {
        return false;
    }
    *relative = std::move(rest);
    return true;
}

record_state load_game_data_record(const launcher_paths& paths, game_data_record* record) {
    const std::wstring path = record_path_of(paths);
    if (!is_file(path)) return record_state::absent;
    std::string bytes;
    // A record that exists but cannot be read ends up as damaged too, not as absent. *record is
    // filled by parse_record on success alone.
    if (read_file_bytes(path, &bytes) && parse_record(bytes, record)) return record_state::valid;
    log_line(L"WARNING: the game data record " + path +
             L" is damaged and is not used; \"Verify game data\" offers to write it anew.");
    return record_state::damaged;
}

bool save_game_data_record(const launcher_paths& paths, const game_data_record& record) {
    std::wstring failed_step;
    if (write_file_atomic(record_path_of(paths), format_record(record), &failed_step)) return true;
    log_last_error(L"ERROR: could not write the game data record: " + failed_step);
    return false;
}

// Builds a map from lower-case relative path to size, then looks up the recorded files in it. If
// the assets folder cannot be entered the map stays empty, and every recorded file is returned.
std::vector<std::wstring> find_missing_or_cut(const launcher_paths& paths, const game_data_record& record) {
    // Sizes from the listing itself: one walk, no file opened.
    std::unordered_map<std::wstring, std::uint64_t> sizes;
    // Room for files on disk that the record does not list.
    sizes.reserve(record.files.size() * 2);
    folder_walk<std::wstring> walk;  // each level's recorded prefix ("a/b/")
    std::wstring inner;
    int links_entered = 0;
    if (walk_enter(&walk, cut_text(paths.assets_path, path_capacity))) {
        for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
            const walk_level<std::wstring>& level = walk.levels.back();
            const WIN32_FIND_DATAW& entry = level.listing.entry;
            if (step == walk_step::file) {
                sizes.emplace(lower_key(level.extra + entry.cFileName), entry_bytes(entry));
            } else if (step == walk_step::folder && path_join(&inner, level.path, entry.cFileName) &&
                       walk_into(level.path, inner, entry, &links_entered)) {
                // Below the prefix "a/", folder "b" gives "a/b/", and a file in it "a/b/x.bin".
                // The prefix is made of the names walked through, not of a link's target, so files
                // behind a link get the path the record has for them. It is finished before
                // walk_enter changes the walk, because level and entry refer into walk.levels.
                std::wstring prefix = level.extra + entry.cFileName + L"/";
                walk_enter(&walk, inner, std::move(prefix));
            }
        }
    }
    std::vector<std::wstring> damaged;
    for (const record_file& file : record.files) {
        const auto found = sizes.find(lower_key(file.path));
        // A file whose contents changed but whose size did not passes here; verify_game_data is
        // the check that finds it.
        if (found == sizes.end() || found->second != file.size) damaged.push_back(file.path);
    }
    return damaged;
}

std::wstring damaged_files_line(std::size_t count, std::wstring_view first) {
    return L"WARNING: " + std::to_wstring(count) + (count == 1 ? L" game data file is" : L" game data files are") +
           L" missing or damaged (first: " + std::wstring(first) + L").";
}

std::wstring first_files(const std::vector<std::wstring>& paths, std::size_t count) {
    std::wstring names;
    for (std::size_t i = 0; i < paths.size() && i < count; ++i) names += (i ? L", " : L"") + paths[i];
    if (paths.size() > count) names += L", ...";
    return names;
}

std::wstring unrepaired_files_line(const std::vector<std::wstring>& damaged) {
    const std::wstring names = first_files(damaged, 3);
    return L"WARNING: " + std::to_wstring(damaged.size()) +
           (damaged.size() == 1 ? L" game data file stays" : L" game data files stay") + L" missing or damaged (" +
           names + L"); the game starts on the data as it is. \"Verify game data\" repairs them when the setup or "
           L"the installed copy is back.";
}

// Keeps a pointer to paths, which must therefore outlive r. Without a valid record the index stays
// empty, and that is what rerecord_file goes by to do nothing.
void start_rerecording(const launcher_paths& paths, rerecording* r) {
    r->paths = &paths;
    if (load_game_data_record(paths, &r->record) != record_state::valid) {
        r->record = {};
        return;
    }
    r->index.reserve(r->record.files.size() * 2);
    // The index holds positions in record.files, so entries must not be added, removed or
    // reordered while it is in use.
    for (std::size_t i = 0; i < r->record.files.size(); ++i) r->index.emplace(lower_key(r->record.files[i].path), i);
    r->saved_at = GetTickCount64();
}

// Call it once the file at path has its final contents, since it hashes what is on disk at that
// moment. Files the record does not list are passed over, not added.
void rerecord_file(rerecording* r, const std::wstring& path) {
    std::wstring relative;
    if (r->index.empty() || !recordable_path(*r->paths, path, &relative)) return;
    const auto found = r->index.find(lower_key(relative));
    if (found == r->index.end()) return;
    record_file& file = r->record.files[found->second];
    file_hash hash;
    if (!hash_file(path, nullptr, &r->buffer, &hash)) return;  // the check will name it
    // Rewritten with the same contents: the entry is still true, and leaving changed alone spares
    // a save.
    if (hash.bytes == file.size && hash.digest == file.digest) return;
    file.size = hash.bytes;
    file.digest = hash.digest;
    r->changed = true;
    // Often enough that a crash leaves few lines behind, rarely enough that
    // a record of thousands of lines is not written for every file.
    constexpr std::uint64_t save_interval_ms = 2000;
    // The time counts from the last save or from the start. A file done after 1500 ms is just
    // marked; one done after 2100 ms saves both. If no further file comes, the marked entries wait
    // for the caller's finish_rerecording.
    if (GetTickCount64() - r->saved_at >= save_interval_ms) finish_rerecording(r);
}

void finish_rerecording(rerecording* r) {
    if (!r->changed) return;
    // A failed save leaves changed set, so a later call tries again. saved_at moves on even then,
    // which keeps rerecord_file from retrying at every file.
    r->changed = !save_game_data_record(*r->paths, r->record);
    r->saved_at = GetTickCount64();
}

// Works in two passes: the walk collects the paths, then hash_files reads the contents. The record
// is saved after the last file was read, so a stop or an unreadable file leaves the record on disk
// as it was.
bool record_files_as_they_are(const launcher_paths& paths, const launch_reporter& reporter, HANDLE stop) {
    log_line(L"Writing the game data record anew from the files in " + paths.assets_path + L"...");
    const std::uint64_t total = size_of_tree(paths.assets_path).bytes;
    progress_pacer pacer;
    std::uint64_t done = 0;
    report_phase(reporter, launch_phase::verifying_game_data);
    const auto on_bytes = [&](std::uint64_t bytes) {
        done += bytes;
        report_progress(reporter, &pacer, launch_progress{launch_phase::verifying_game_data, done, total});
    };
    game_data_record record;
    std::vector<std::wstring> files;
    folder_walk<bool> walk;
    std::wstring inner;
    std::wstring relative;
    int links_entered = 0;
    if (walk_enter(&walk, cut_text(paths.assets_path, path_capacity))) {
        for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
            const walk_level<bool>& level = walk.levels.back();
            const WIN32_FIND_DATAW& entry = level.listing.entry;
            if (!path_join(&inner, level.path, entry.cFileName)) continue;
            if (step == walk_step::folder && walk_into(level.path, inner, entry, &links_entered)) {
                walk_enter(&walk, inner);
            } else if (step == walk_step::file && recordable_path(paths, inner, &relative)) {
                files.push_back(inner);
                // Pushed in step with files, so that index i means the same file in both and in
                // hashes below. Recording one without the other would give files the digests of
                // their neighbours. Size and digest are filled in after hashing.
                record.files.push_back({relative, 0, {}});
            }
        }
    }
    std::vector<hashed_file> hashes;
    hash_files(files, stop, true, &hashes, on_bytes);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!hashes[i].read) {
            // A stop is the user's wish and not an error, so it is not logged as one.
            if (hashes[i].error == ERROR_CANCELLED) return false;
            // The error was kept with the file's result; it is put back for log_last_error, as
            // later calls may have replaced it.
            SetLastError(hashes[i].error);
            log_last_error(L"ERROR: could not read " + files[i]);
            return false;
        }
        record.files[i].size = hashes[i].hash.bytes;
        record.files[i].digest = hashes[i].hash.digest;
    }
    report_progress(reporter, &pacer, launch_progress{launch_phase::verifying_game_data, done, total}, true);
    if (!save_game_data_record(paths, record)) return false;
    log_line(L"Game data record written anew: " + std::to_wstring(record.files.size()) + L" files.");
    return true;
}

verify_result verify_game_data(const launcher_paths& paths, const game_data_record& record,
                               const launch_reporter& reporter, HANDLE stop, std::vector<std::wstring>* damaged) {
    log_line(L"Verifying game data against " + record_path_of(paths) + L"...");
    std::uint64_t total = 0;
    // The total is what the record promises, not what is on disk, so done need not reach it when
    // files are missing or cut.
    for (const record_file& file : record.files) total += file.size;
    progress_pacer pacer;
    std::uint64_t done = 0;
    report_phase(reporter, launch_phase::verifying_game_data);
    report_progress(reporter, &pacer, launch_progress{launch_phase::verifying_game_data, 0, total});
    const auto on_bytes = [&](std::uint64_t bytes) {
        done += bytes;
        report_progress(reporter, &pacer, launch_progress{launch_phase::verifying_game_data, done, total});
    };
    damaged->clear();
    std::vector<std::wstring> files;
    files.reserve(record.files.size());
    // Same order as record.files, which lets the loop below pair hashes[i] with record.files[i].
    for (const record_file& file : record.files) files.push_back(recorded_file_path(paths, file.path));
    std::vector<hashed_file> hashes;
    hash_files(files, stop, false, &hashes, on_bytes);
    for (std::size_t i = 0; i < record.files.size(); ++i) {
        const record_file& file = record.files[i];
        const hashed_file& hash = hashes[i];
        // *damaged may already hold some files at this point, so after stopped it is not a
        // complete list.
        if (!hash.read && hash.error == ERROR_CANCELLED) return verify_result::stopped;
        if (!hash.read || hash.hash.bytes != file.size || hash.hash.digest != file.digest) {
            damaged->push_back(file.path);
        }
    }
    report_progress(reporter, &pacer, launch_progress{launch_phase::verifying_game_data, done, total}, true);
    if (damaged->empty()) {
        log_line(L"Game data verified: all " + std::to_wstring(record.files.size()) + L" files are intact.");
        return verify_result::intact;
    }
    log_line(L"WARNING: " + std::to_wstring(damaged->size()) + L" of " + std::to_wstring(record.files.size()) +
             L" game data files differ from the record: " + first_files(*damaged, named_damaged_files) + L".");
    return verify_result::damaged;
}
