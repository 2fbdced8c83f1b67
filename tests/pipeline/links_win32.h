#pragma once
// Symbolic links for the tests that check that a tree walk never goes
// through one. Windows makes them with CreateSymbolicLinkW; under Wine,
// which only pretends to, a Unix symbolic link is made instead, which Wine
// shows as a link to a folder (and as a plain file for a link to a file).
#include <string>

// Makes link point to target (both existing-style Windows paths; target
// must exist). False when this system can make no link.
bool make_symbolic_link(const std::wstring& link, const std::wstring& target, bool folder);
