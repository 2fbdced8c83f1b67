#pragma once
// The one log of the process: every entry goes to the UTF-8 log file and to
// the pending text that the main window moves into its log view.
#include <windows.h>

#include <string>
#include <string_view>

// WM_APP + 10: posted to the log window when text is waiting; at most one is queued.
inline constexpr UINT WM_LAUNCHER_LOG = WM_APP + 10;

void log_sink_init();
void log_sink_shutdown();
// Closes any open file, then opens path for appending (shared for read, write and delete).
bool open_log_file(const std::wstring& path);
void close_log_file();
void flush_log_file();
// The window that receives WM_LAUNCHER_LOG; null: entries reach only the file.
void set_log_window(HWND window);

void log_append(std::wstring_view text);
void log_line(std::wstring_view text);
void log_kv(std::wstring_view key, std::wstring_view value);
// Reads GetLastError first: "<text> (GetLastError=<code>) <system text>".
void log_last_error(std::wstring_view text);
