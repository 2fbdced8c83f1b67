#pragma once
// The file system calls the launcher makes, each given its path in the form
// the system needs (system_path) here, so that no caller can pass a long path
// in the form that fails past MAX_PATH. Each returns what the Win32 call does
// and keeps GetLastError; nothing here logs.
#include <windows.h>

#include <string>
#include <string_view>

#include "common/unique_handle.h"

bool delete_file(const std::wstring& path);
// MoveFileExW's flags (MOVEFILE_REPLACE_EXISTING, MOVEFILE_WRITE_THROUGH).
bool move_file(const std::wstring& from, const std::wstring& to, DWORD flags);
// A second name, link, for the existing file target on the same volume.
bool create_hard_link(const std::wstring& link, const std::wstring& target);
bool create_folder(const std::wstring& path);
bool remove_folder(const std::wstring& path);
// INVALID_FILE_ATTRIBUTES when the path names nothing that can be asked.
DWORD file_attributes(const std::wstring& path);
bool set_file_attributes(const std::wstring& path, DWORD attributes);
bool file_attributes_ex(const std::wstring& path, WIN32_FILE_ATTRIBUTE_DATA* data);
// CreateFileW without security attributes or template.
unique_hfile open_file(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);

// WriteFile until every byte is in. False, with GetLastError kept, when a
// call fails or writes nothing (ERROR_WRITE_FAULT then).
bool write_all(HANDLE file, std::string_view bytes);
