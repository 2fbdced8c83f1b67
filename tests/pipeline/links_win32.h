#pragma once
// For the tests of tree walks: symbolic links, deep trees and a small stack.
#include <functional>
#include <string>

// Symbolic links for the tests that check that a tree walk never goes
// through one, or only where it should. Windows makes them with
// CreateSymbolicLinkW; under Wine, which only pretends to, a Unix symbolic
// link is made instead, which Wine shows as a link to a folder (and as a
// plain file for a link to a file).

// Makes link point to target (both existing-style Windows paths; target
// must exist). False when this system can make no link.
bool make_symbolic_link(const std::wstring& link, const std::wstring& target, bool folder);

// Removes a tree that Wine handles badly: a Unix link to a folder it cannot
// delete, and a path hundreds of levels deep costs it milliseconds a call.
// A Linux rm does both at once; elsewhere the tests' own removal runs.
void remove_with_linux_rm(const std::wstring& path);

// Runs work on a thread whose stack (64 KiB) is too small for a walk that
// recursed once per folder level of a tree as deep as the paths allow.
// False when the thread did not start, or did not end within two minutes.
bool run_on_small_stack(const std::function<void()>& work);
