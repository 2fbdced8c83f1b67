#pragma once
// One walk that copies a folder tree into another; a policy says what the
// copy does with what is already there and with folder links. The installed
// game's copy (copy_tree) and the merge of an unpacked setup (merge_tree)
// are this walk with two policies.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Either way, copied files and the folders the copy creates take the
// source's attributes and time stamps, and a file whose copy fails or is
// stopped halfway is deleted, since a cut-off file would count as present to
// the next launch.
enum class existing_entries {
    // A file the destination has is overwritten, whatever its attributes.
    replace,
    // Whatever stands at the destination stays, whatever its content, age or
    // kind: a source folder meeting a file, or a source file meeting anything,
    // is left out.
    keep,
};

enum class folder_links {
    // Walked like folders, except a link that leads back to a folder the
    // walk is inside, or to the destination: entering those would copy the
    // tree into itself until the path length stops it.
    walk,
    // Neither entered nor copied, so nothing outside the source tree is read
    // through one.
    skip,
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
    // Called after each file the copy has dealt with (copied, or kept as it
    // was), with that file's size, for a progress figure. May be empty.
    std::function<void(std::uint64_t bytes)> on_file_done;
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
bool copy_folder_tree(const std::wstring& source, const std::wstring& destination, const tree_copy_policy& policy,
                      tree_copy_failure* failure);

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
