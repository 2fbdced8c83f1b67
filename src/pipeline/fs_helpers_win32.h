#pragma once
// Folder operations of the launch worker. Paths are absolute, at most 1039
// units (longer ones are cut), with backslashes or forward slashes.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// Creates the folder and every missing folder above it (never the root).
// True when it exists as a folder at the end.
bool make_dirs(const std::wstring& path);
// Creates the folder that will hold the file at path.
void ensure_parent_dir(const std::wstring& path);
// Copies every file and folder below source into destination, replacing
// files that are there already and leaving the destination's others alone.
// False at the first entry that fails (one whose path would pass 1039 units
// included); what was copied before stays. Nothing is logged. Folder links
// are walked like folders, except one that leads back to a folder the walk
// is inside, or to the destination: entering those would copy the tree into
// itself until the path length stops it. The tree copy (tree_copy_win32.h)
// with existing files replaced and folder links walked. A set stop (a
// manual-reset event; null: never) ends the copy between files, or in one
// whose copy it then deletes. on_file_done, when given, hears the size of
// each file copied.
bool copy_tree(const std::wstring& source, const std::wstring& destination, HANDLE stop = nullptr,
               std::function<void(std::uint64_t bytes)> on_file_done = {});
