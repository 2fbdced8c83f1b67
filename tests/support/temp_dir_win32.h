#pragma once
// Test helpers: a private temporary folder removed afterwards, and small
// file utilities on real files.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// For a fixture's constructor, which cannot end its test with an assertion:
// a resource it cannot make ends the binary at once, the failed call and the
// system's error (read by the caller right after the call) on stderr.
[[noreturn]] void abort_with_system_error(std::wstring_view call, DWORD code);

class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    // The folder, ending in a backslash.
    const std::wstring& path() const { return path_; }
    std::wstring operator/(std::wstring_view name) const { return path_ + std::wstring(name); }

private:
    std::wstring path_;
};

void remove_tree(const std::wstring& path);
bool write_bytes(const std::wstring& path, std::string_view bytes);
std::string read_bytes(const std::wstring& path);
bool file_exists(const std::wstring& path);
bool folder_exists(const std::wstring& path);
// Names of the folder's entries matching pattern (but "." and ".."), in the
// order the file system lists them.
std::vector<std::wstring> listed_names(const std::wstring& folder, const std::wstring& pattern = L"*");
// A Linux path handed to the test through the environment, as Wine names it (Z:\...).
std::wstring env_path(const char* variable);
std::wstring to_wide(std::string_view utf8);
