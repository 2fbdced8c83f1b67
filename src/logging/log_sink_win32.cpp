// Placeholder until the log sink lands: entries are dropped.
#include "logging/log_sink.h"

void log_sink_init() {}
void log_sink_shutdown() {}
bool open_log_file(const std::wstring&) { return false; }
void close_log_file() {}
void flush_log_file() {}
void set_log_window(HWND) {}
void log_append(std::wstring_view) {}
void log_line(std::wstring_view) {}
void log_kv(std::wstring_view, std::wstring_view) {}
void log_last_error(std::wstring_view) {}
