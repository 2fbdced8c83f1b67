/*
 * Merges a source folder tree into a destination by renaming, with the largest unit that can go
 * over in one step. The walk in move_tree_into carries the matching destination folder with each
 * source level. A folder the destination lacks is first offered to moved_whole; when that returns
 * false, the folder is created and its entries are taken one by one through move_one_file. Content
 * is flushed before the rename that puts it in place, and failures travel back through the
 * caller's tree_copy_failure.
 */
#include "gamedata/tree_move_win32.h"

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/folder_walk_win32.h"
#include "common/stop_event_win32.h"
#include "common/text.h"
#include "common/unique_handle.h"
#include "common/work_share_win32.h"

#include <atomic>
#include <vector>
#include "config/launcher_paths.h"
#include "common/path_rules.h"
#include "common/file_stamp_win32.h"

namespace {

// Flushes wait on the disk, not a processor: a few at a time on any machine.
constexpr std::size_t flush_threads = 4;

// What the walk keeps for each source folder it is inside: the destination counterpart, and the
// stamps to apply when the walk leaves the folder.
struct move_level {
    std::wstring destination;
    bool created = false;  // the merge made it: it gets the source folder's stamps once filled
    FILE_BASIC_INFO stamp{};
};

// Call it straight after the call that failed, since it reads the thread's last error. Where no
// system call set one, the caller uses SetLastError first. It returns false so that callers can
// return its result directly.
bool fail(tree_copy_failure* failure, std::wstring step) {
    failure->error = GetLastError();
    failure->system_error = true;
    failure->step = std::move(step);
    return false;
}

// Runs only once the folder is filled, because adding entries to a folder changes its write time.
// Backup semantics are needed to open a folder handle at all. A failure here is ignored and does
// not fail the merge.
void stamp_folder(const move_level& level) {
    if (!level.created) return;
    unique_hfile folder = open_file(level.destination, FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS);
    FILE_BASIC_INFO basic = level.stamp;
    if (folder) SetFileInformationByHandle(folder.get(), FileBasicInfo, &basic, sizeof basic);
}

// A null list takes every file, while a list without entries takes none. Paths are compared with
// the destination, not with the source.
bool wanted(const tree_move_options& options, const std::wstring& to) {
    if (!options.only) return true;
    for (const std::wstring& path : *options.only) {
        if (same_path(path, to)) return true;
    }
    return false;
}

// One file: renamed, kept, or (across volumes) copied.
bool move_one_file(const std::wstring& from, const std::wstring& to, const WIN32_FIND_DATAW& entry,
                   const tree_move_options& options, tree_copy_failure* failure) {
    const bool replace = options.only != nullptr;
    const std::uint64_t bytes = size_in_bytes(entry);
    copied_file done{to, bytes};
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    // The rename is written through; the content must be on the disk first.
    // A file that will be kept stays where it is and needs no flush.
    const bool goes_in = replace || file_attributes(to) == INVALID_FILE_ATTRIBUTES;
    // The order matters: a rename that reached the disk before the file's data could leave an
    // incomplete file under its final name after a power loss.
    if (goes_in && !flush_file(from)) return fail(failure, L"Could not flush " + from);
    // MOVEFILE_COPY_ALLOWED is not among the flags, so a move to another volume fails with
    // ERROR_NOT_SAME_DEVICE and is handled below, where the copy goes through a part file.
    if (!move_file(from, to, flags)) {
        // Saved at once, because the attribute query below can overwrite the last error.
        const DWORD error = GetLastError();
        // Without a repair list, anything standing at the destination turns a failed rename into a
        // kept file, whatever the error was. If a folder has the file's name, for instance, the
        // file stays in the source and the merge goes on.
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
                         file_attributes(to) != INVALID_FILE_ATTRIBUTES)) {
            done.kept = true;
            done.kept_instead = from;
        } else if (error == ERROR_NOT_SAME_DEVICE) {
            const tree_copy_policy copy{.existing = replace ? existing_entries::replace : existing_entries::keep,
                                        .links = folder_links::skip,
                                        .refuse_linked_source = true,
                                        .left_out = {},
                                        .stop = options.stop,
                                        .hash = false,
                                        .held_back = {},
                                        .on_file_done = options.on_file_done,
                                        .before_rename = {}};
            // The copy gets on_file_done through its policy, so this returns directly; going on to
            // the call below would report the file twice.
            const held_back_file file{from, to, stamp_of(entry), bytes};
            return copy_file_into_place(file, copy, failure);
        } else {
            SetLastError(error);
            return fail(failure, L"Could not move " + from + L" to " + to);
        }
    }
    if (options.on_file_done) options.on_file_done(done);
    return true;
}

struct listed_file {
    std::wstring relative;  // below the folder listed, backslashes
    std::uint64_t bytes = 0;
};

// The files below folder, when nothing in it must stay behind: no folder
// link (never merged) and no part file (never data). One listing, no file opened.
bool plain_subtree(const std::wstring& folder, std::vector<listed_file>* files) {
    // With "maps\a.bin" below folder, the top level has an empty prefix and the level for "maps"
    // has "maps\", which gives the relative path "maps\a.bin".
    folder_walk<std::wstring> walk;  // each level's relative prefix
    if (!walk_enter(&walk, folder)) return false;
    std::wstring inner;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        if (step == walk_step::failed) return false;
        if (step == walk_step::folder_done) continue;
        const walk_level<std::wstring>& level = walk.levels.back();
        const WIN32_FIND_DATAW& entry = level.listing.entry;
        // Stricter than the merge itself, which skips only linked folders: a file with a reparse
        // point also rules out the single rename.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
        const std::wstring relative = level.extra + entry.cFileName;
        if (step == walk_step::file) {
            if (is_part_file_name(entry.cFileName)) return false;
            files->push_back({relative, size_in_bytes(entry)});
        } else if (!path_join(&inner, level.path, entry.cFileName) || !walk_enter(&walk, inner, relative + L"\\")) {
            return false;
        }
    }
    return true;
}

// A folder the destination lacks goes over in one rename, everything in it
// at once, when none of it must stay behind or wait for the end.
bool moved_whole(const std::wstring& from, const std::wstring& to, const tree_move_options& options) {
    // A repair list picks single files, and a held-back file must not arrive with its folder, so
    // both need the walk to go inside.
    if (options.only || (!options.held_back.empty() && below_folder(options.held_back, to) != 0)) return false;
    std::vector<listed_file> files;
    if (!plain_subtree(from, &files)) return false;
    // Flushed side by side: the disk writes several files' pages at once
    // faster than one after another.
    std::atomic<bool> flushed{true};
    share_work(files.size(), flush_threads, [&](std::size_t i) {
        if (flush_file(from + L"\\" + files[i].relative)) return true;
        flushed = false;
        return false;
    });
    if (!flushed) return false;  // moved one by one, which says why
    // The folder keeps its own attributes and times through the rename, so no stamping follows. If
    // it fails, nothing has moved and the caller falls back to entry by entry.
    if (!move_file(from, to, MOVEFILE_WRITE_THROUGH)) return false;
    if (options.on_file_done) {
        // Reported only after the rename has succeeded, with the paths the files now have.
        for (const listed_file& file : files) options.on_file_done(copied_file{to + L"\\" + file.relative, file.bytes});
    }
    return true;
}

}  // namespace

bool move_tree_into(const std::wstring& source, const std::wstring& destination, const tree_move_options& options,
                    tree_copy_failure* failure, std::optional<held_back_file>* held_back) {
    const std::wstring source_root = cut_text(source, path_capacity);
    const std::wstring destination_root = cut_text(destination, path_capacity);
    const DWORD root = file_attributes(source_root);
    if (root == INVALID_FILE_ATTRIBUTES || !(root & FILE_ATTRIBUTE_DIRECTORY)) {
        // The attribute query succeeded here, so there is no fresh system error; one is set for
        // fail to read.
        if (root != INVALID_FILE_ATTRIBUTES) SetLastError(ERROR_DIRECTORY);
        return fail(failure, L"Could not read the folder " + source_root);
    }
    if (root & FILE_ATTRIBUTE_REPARSE_POINT) {
        failure->step = L"Not merging " + source_root + L": it is a link to a folder.";
        failure->system_error = false;
        return false;
    }
    // Comes after the checks above, so a missing or linked source creates nothing at the
    // destination.
    if (!make_dirs(destination_root)) return fail(failure, L"Could not merge into " + destination_root);
    folder_walk<move_level> walk;
    if (!walk_enter(&walk, source_root, move_level{destination_root})) {
        return fail(failure, L"Could not read the folder " + source_root);
    }
    std::wstring from;
    std::wstring to;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        if (stop_requested(options.stop)) {
            failure->stopped = true;
            failure->system_error = false;
            failure->step = L"The merge was stopped.";
            return false;
        }
        const walk_level<move_level>& level = walk.levels.back();
        if (step == walk_step::folder_done) {
            stamp_folder(level.extra);
            continue;
        }
        if (step == walk_step::failed) return fail(failure, L"Could not read the folder " + level.path);
        const WIN32_FIND_DATAW& entry = level.listing.entry;
        const std::wstring_view name = entry.cFileName;
        const bool folder = step == walk_step::folder;
        if (folder && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        // One level on the walk means the entry lies directly below the source; a deeper folder of
        // the same name is merged as usual.
        if (folder && walk.levels.size() == 1 && !options.left_out.empty() && str_equal_nocase(name, options.left_out)) {
            continue;
        }
        if (walk.levels.size() == 1 && options.left_out_top && options.left_out_top(name, folder)) continue;
        if (!path_join(&from, level.path, name) || !path_join(&to, level.extra.destination, name)) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return fail(failure, L"Could not move " + level.path + L"\\" + std::wstring(name));
        }
        if (!folder) {
            if (is_part_file_name(name) || !wanted(options, to)) continue;
            const std::uint64_t bytes = size_in_bytes(entry);
            // Asked after the part file and repair list tests, and before the held-back test, so a
            // refused file is not named in *held_back either.
            if (options.take && !options.take(from, to, bytes)) continue;
            if (!options.held_back.empty() && same_path(to, options.held_back)) {
                if (held_back) *held_back = held_back_file{from, to, stamp_of(entry), bytes};
                continue;
            }
            if (!move_one_file(from, to, entry, options, failure)) return false;
            continue;
        }
        move_level inner{to};
        const DWORD existing = file_attributes(to);
        // Skipping the folder here leaves its whole content in the source.
        if (existing != INVALID_FILE_ATTRIBUTES && !(existing & FILE_ATTRIBUTE_DIRECTORY)) continue;  // a file stays
        // If the destination has "data" but not "data\maps", "data" is entered and keeps its own
        // stamps, while "maps" can go over in one rename.
        if (existing == INVALID_FILE_ATTRIBUTES && moved_whole(from, to, options)) continue;
        if (existing == INVALID_FILE_ATTRIBUTES) {
            if (!create_folder(to)) return fail(failure, L"Could not create the folder " + to);
            inner.created = true;
            inner.stamp = basic_info_of(stamp_of(entry));
        }
        if (!walk_enter(&walk, from, std::move(inner))) return fail(failure, L"Could not read the folder " + from);
    }
    return true;
}
