#pragma once
// Links for the tests: symbolic links, which a tree walk never goes through
// and a file write follows, and hard links, which a file write keeps; and
// what the tests of tree walks need besides (deep trees, a small stack).
// Windows makes links with CreateSymbolicLinkW and CreateHardLinkW; under
// Wine, which only pretends to make symbolic links, a Unix link is made
// with ln instead, which Wine shows as a link to a folder (and as a plain
// file for a link to a file).
#include <functional>
#include <string>

// Makes link point to target (both existing-style Windows paths; target
// must exist). False when this system can make no link.
bool make_symbolic_link(const std::wstring& link, const std::wstring& target, bool folder);
// Gives the existing file target a second name, link. False when this
// system can make no hard link.
bool make_hard_link(const std::wstring& link, const std::wstring& target);

// Removes a tree that Wine handles badly: a Unix link to a folder it cannot
// delete, and a path hundreds of levels deep costs it milliseconds a call.
// A Linux rm does both at once; elsewhere the tests' own removal runs.
void remove_with_linux_rm(const std::wstring& path);

// Under Wine, makes a folder that no file can be made in, not even by
// root (chattr +i), or undoes that. False where this cannot be done (not
// Wine, a file system without the flag, no right to set it).
bool set_folder_unwritable(const std::wstring& folder, bool unwritable);

// Runs work on a thread whose stack (64 KiB) is too small for a walk that
// recursed once per folder level of a tree as deep as the paths allow.
// False when the thread did not start, or did not end within two minutes.
bool run_on_small_stack(const std::function<void()>& work);
