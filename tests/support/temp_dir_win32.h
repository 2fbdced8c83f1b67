#pragma once
// Test helpers: a private temporary folder removed afterwards, and small
// file utilities on real files.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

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
// A failure names the call that failed, the file and the system's error.
testing::AssertionResult write_bytes(const std::wstring& path, std::string_view bytes);
std::string read_bytes(const std::wstring& path);
bool file_exists(const std::wstring& path);
bool folder_exists(const std::wstring& path);
// Names of the folder's entries matching pattern (but "." and ".."), in the
// order the file system lists them.
std::vector<std::wstring> listed_names(const std::wstring& folder, const std::wstring& pattern = L"*");
// A Linux path handed to the test through the environment, as Wine names it (Z:\...).
std::wstring env_path(const char* variable);
std::wstring to_wide(std::string_view utf8);
