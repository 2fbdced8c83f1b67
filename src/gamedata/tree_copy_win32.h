#pragma once
// One walk that copies a folder tree into another; a policy says what the
// copy does with what is already there and with folder links. The installed
// game's copy (copy_tree) and the merge of an unpacked setup (merge_tree)
// are this walk with two policies.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/sha256_win32.h"
#include "common/file_stamp_win32.h"
#include "common/path_rules.h"

// Either way, copied files and the folders the copy creates take the
// source's attributes and time stamps. A file is written as
// "<name>.qor-part" beside its final name, flushed, and only then renamed
// into place, so no file is ever cut under its final name, even when the
// launcher is killed; a part file whose copy fails or is stopped is deleted,
// and one left by a killed run is never taken for data.
enum class existing_entries {
    // A file the destination has is overwritten, whatever its attributes.
    replace,
    // Whatever stands at the destination stays, whatever its content, age or
    // kind: a source folder meeting a file, or a source file meeting anything,
    // is left out.
    keep,
};

// The ending of a file being written, before its rename into place.
inline constexpr std::wstring_view part_file_suffix = L".qor-part";
// Whether a file's name marks it as a part file (compared without case).
bool is_part_file_name(std::wstring_view name);

// A file the copy dealt with, as on_file_done hears of it.
struct copied_file {
    const std::wstring& destination;
    std::uint64_t bytes = 0;
    bool kept = false;      // it was there and stays (the keep policy)
    bool hashed = false;    // digest holds the file's SHA-256 as it now is
    sha256_bytes digest{};
    std::wstring_view kept_instead = {};  // a kept file: the file that was not put in its place
};

enum class folder_links {
    // Walked like folders, except a link that leads back to a folder the
    // walk is inside, or to the destination: entering those would copy the
    // tree into itself until the path length stops it.
    walk,
    // Neither entered nor copied, so nothing outside the source tree is read
    // through one.
    skip,
    // Walked as above only when the folder it leads to lies inside the
    // source (its final path below the source's); any other is left out, so
    // a link planted in an installed copy never pulls a folder from
    // elsewhere into the copy.
    inside_source,
};

struct tree_copy_policy {
    existing_entries existing = existing_entries::keep;
    folder_links links = folder_links::skip;
    // A source that is itself a link to a folder is refused.
    bool refuse_linked_source = false;
    // A top-level source folder of this name (compared without case; empty:
    // none) is left out with everything in it.
    std::wstring_view left_out;
    // Set (a manual-reset event): the copy ends between files, and a file
    // being written when it is set is deleted. Null: never.
    HANDLE stop = nullptr;
    // Each file's SHA-256 taken as its bytes pass (a kept file is read for it).
    bool hash = false;
    // A destination file (compared without case) that the walk does not
    // copy but names in *held_back: it is put into place last, with
    // copy_file_into_place, once everything else is in.
    std::wstring held_back;
    // Called after each file the copy has dealt with (copied, or kept as it
    // was), for a progress figure and the record. May be empty.
    std::function<void(const copied_file& file)> on_file_done;
    // Called with a copied file's figures when its part file is complete and
    // flushed, before the rename; false: the copy stops and the part goes.
    // May be empty.
    std::function<bool(const copied_file& file)> before_rename;
};

// A file the walk left for last.
struct held_back_file {
    std::wstring source;
    std::wstring destination;
    file_stamp stamp;
    std::uint64_t bytes = 0;
};

// Where a copy stopped, for the caller's log line.
struct tree_copy_failure {
    std::wstring step;         // "Could not copy <path>" and the like
    bool system_error = true;  // error holds the system's reason (false: step says it all)
    DWORD error = 0;
    bool stopped = false;  // ended because stop was set: nothing to report
};

// Copies every file and folder below source into destination (made when
// missing, with the folders above it), empty folders included, depth-first
// in the order the file system lists each folder. Source and destination
// are cut to 1039 units; an entry whose path would be longer stops the
// copy. False at the first entry that fails, with *failure filled; what was
// copied before stays. A source that cannot be listed fails before
// anything is created.
// Part files of an earlier run found in the source are left out.
bool copy_folder_tree(const std::wstring& source, const std::wstring& destination, const tree_copy_policy& policy,
                      tree_copy_failure* failure, std::optional<held_back_file>* held_back = nullptr);

// One file, as the walk copies each under policy (its existing, stop, hash
// and on_file_done); the folder above it must exist.
bool copy_file_into_place(const held_back_file& file, const tree_copy_policy& policy, tree_copy_failure* failure);


// What a tree holds, folder links not entered: the figure a copy's progress
// is measured against. Folders that cannot be read count as empty.
struct tree_size {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
};
tree_size size_of_tree(const std::wstring& folder);

// The installed game's copy: copy_folder_tree with existing files replaced
// and folder links walked. Nothing is logged. A set stop (null: never) ends
// the copy between files, or in one whose copy it then deletes; on_file_done,
// when given, hears the size of each file copied.
bool copy_tree(const std::wstring& source, const std::wstring& destination, HANDLE stop = nullptr,
               std::function<void(std::uint64_t bytes)> on_file_done = {});
