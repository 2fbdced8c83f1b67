#pragma once
// The one log of the process: every entry goes to the UTF-8 log file and to
// the pending text that the main window moves into its log view.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logging/window_messages.h"

// Starts queuing entries for the view; before it, and after shutdown,
// entries reach only the file.
void log_sink_init();
// Closes the file and frees the pending text. Threads that still log
// afterwards (a worker or reader the window did not wait for) are safe: their
// entries are dropped.
void log_sink_shutdown();
// Closes any open file, then opens path for appending (shared for read, write and delete).
bool open_log_file(const std::wstring& path);
void close_log_file();
void flush_log_file();
// The window that receives WM_LAUNCHER_LOG; null: entries reach only the file.
void set_log_window(HWND window);
// ring_buffer_bytes from the settings: bounds the text that waits for the
// view (see pending_bound_for). Before this is called the default of
// 1048576 bytes applies.
void set_log_pending_limit(std::uint32_t ring_buffer_bytes);

void log_append(std::wstring_view text);
// log_append for text that was decoded from utf8 as it stands (a child's
// output): the file takes those bytes, without encoding the text again.
void log_append_decoded(std::wstring_view text, std::string_view utf8);
void log_line(std::wstring_view text);
void log_kv(std::wstring_view key, std::wstring_view value);
// Reads GetLastError first: "<text> (GetLastError=<code>) <system text>".
void log_last_error(std::wstring_view text);

// The receiving side, for the handler of WM_LAUNCHER_LOG, in this order:
// clear the flag before taking text, take at most a share of it from the
// front, hand it to the view without holding anything, then re-arm.
void log_clear_pending_flag();
// Moves at most capacity - 1 units from the front of the pending text into
// buffer and terminates it; returns the units moved (0: nothing pending).
std::size_t log_take_pending(wchar_t* buffer, std::size_t capacity);
// When text is still pending and no WM_LAUNCHER_LOG is on its way, posts one to window.
void log_rearm_if_pending(HWND window);
// Units waiting for the view.
std::uint32_t log_pending_length();
