#pragma once
// Links for the tests: symbolic links, which a tree walk never goes through
// and a file write follows, and hard links, which a file write keeps.
// Windows makes them with CreateSymbolicLinkW and CreateHardLinkW; under
// Wine, which only pretends to make symbolic links, a Unix link is made
// with ln instead, which Wine shows as a link to a folder (and as a plain
// file for a link to a file).
#include <string>

// Makes link point to target (both existing-style Windows paths; target
// must exist). False when this system can make no link.
bool make_symbolic_link(const std::wstring& link, const std::wstring& target, bool folder);
// Gives the existing file target a second name, link. False when this
// system can make no hard link.
bool make_hard_link(const std::wstring& link, const std::wstring& target);
