#pragma once
// Reading folders: the entries of one folder that match a pattern, and a
// walk through a whole tree. Neither logs: on a failure GetLastError holds
// the system's reason for the caller's own line.
#include <windows.h>

#include <deque>
#include <string>
#include <type_traits>
#include <utility>

#include "common/unique_handle.h"

// The entries of one folder that match a pattern (D:\x\*.wav), in the
// order the file system lists them, without "." and "..".
struct folder_listing {
    unique_hfind find;
    WIN32_FIND_DATAW entry{};  // the current entry, once next_listed has returned true
    bool first_unread = false;  // entry holds what FindFirstFileW gave and next_listed has not yet returned it
    // Once next_listed has returned false: ERROR_SUCCESS when the folder was
    // listed to its end, else the system's reason the listing broke off (a
    // failing disk or network share), after which the entries seen are not
    // the whole folder.
    DWORD read_error = ERROR_SUCCESS;
};

// False, with GetLastError kept, when no listing starts: the folder is
// missing or unreadable, or nothing matches.
bool open_listing(const std::wstring& pattern, folder_listing* listing);
// Moves to the next entry. False at the end, or when the system cannot read
// on (read_error and GetLastError hold why); either way the listing's handle
// is closed then.
bool next_listed(folder_listing* listing);

// The call that reads a listing on, behind a seam: no test machine here has
// a disk or share that fails in the middle of a folder. Null restores
// FindNextFileW.
using find_next_call = BOOL(WINAPI*)(HANDLE find, WIN32_FIND_DATAW* entry);
void set_find_next_call(find_next_call call);

// "folder\*" for listing every entry of folder; false (ERROR_FILENAME_EXCED_RANGE)
// when that does not fit in the launcher's 1039-unit paths.
bool every_entry_pattern(const std::wstring& folder, std::wstring* pattern);

// A depth-first walk through a folder tree, one folder level at a time, in
// the order the file system lists each folder. The levels are kept in a
// container rather than on the call stack: 1039-unit paths allow about 500
// of them. Each level carries the caller's own record (Extra) for the folder,
// such as where its copy goes.
enum class walk_step {
    file,         // the innermost level's entry is not a folder
    folder,       // the entry is a folder (or a link to one): walk_enter goes inside; without it the
                  // walk passes it by
    folder_done,  // every entry of the innermost level has been given and its listing is closed; the
                  // level is still there for post-order work (stamping a copy, deleting the emptied
                  // folder) and goes at the next step
    failed,       // the innermost level's listing broke off on a read error (its listing's read_error and
                  // GetLastError hold why); the level is still there to be named, and the next step is end
    end,          // nothing is left
};

template <typename Extra>
struct walk_level {
    std::wstring path;  // the folder, as walk_enter was given it
    folder_listing listing;
    Extra extra{};
};

template <typename Extra>
struct folder_walk {
    // Innermost last. A deque, so an entry or record a caller holds stays
    // where it is when walk_enter adds a level.
    std::deque<walk_level<Extra>> levels;
    bool leaving = false;  // the innermost level's folder_done has been given
    bool broken = false;   // failed has been given: the walk is over
};

// Enters folder as the new innermost level: first the tree's top, then any
// folder that a folder step gives. Paths inside are the caller's to build
// (the walk only lists them). False, with GetLastError kept and nothing
// entered, when the folder cannot be listed.
template <typename Extra>
bool walk_enter(folder_walk<Extra>* walk, const std::wstring& folder, std::type_identity_t<Extra> extra = {}) {
    walk_level<Extra> level;
    std::wstring pattern;
    if (!every_entry_pattern(folder, &pattern) || !open_listing(pattern, &level.listing)) return false;
    level.path = folder;
    level.extra = std::move(extra);
    walk->levels.push_back(std::move(level));
    return true;
}

template <typename Extra>
walk_step walk_next(folder_walk<Extra>* walk) {
    if (walk->broken) {
        walk->levels.clear();
        walk->broken = false;
    }
    if (walk->leaving) {
        walk->levels.pop_back();
        walk->leaving = false;
    }
    if (walk->levels.empty()) return walk_step::end;
    folder_listing& listing = walk->levels.back().listing;
    if (!next_listed(&listing)) {
        if (listing.read_error != ERROR_SUCCESS) {
            walk->broken = true;
            return walk_step::failed;
        }
        walk->leaving = true;
        return walk_step::folder_done;
    }
    return (listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? walk_step::folder : walk_step::file;
}
