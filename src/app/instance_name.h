#pragma once
// Names of the objects that keep one launcher per folder. Object names are
// limited in length and a folder's path is not, so the folder enters a name
// as a hash of its normalised full path.
#include <string>
#include <string_view>

// 64-bit FNV-1a over the UTF-16 code units of text.
unsigned long long folder_hash(std::u16string_view text);

// "Local\QorLauncher-<kind>-<16 hex digits of hash>": per session, per folder.
std::wstring instance_object_name(std::wstring_view kind, unsigned long long hash);
