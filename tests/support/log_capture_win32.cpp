#include "support/log_capture_win32.h"

#include "logging/log_sink.h"
#include "support/system_error_win32.h"

log_capture::log_capture() {
    static bool initialised = false;
    if (!initialised) {
        log_sink_init();
        initialised = true;
    }
    path_ = dir_ / L"log.txt";
    if (!open_log_file(path_)) {
        const DWORD error = GetLastError();
        abort_with_system_error(L"open_log_file " + path_, error);
    }
}

// This body runs before dir_ is destroyed, so the log is closed before its folder is removed.
log_capture::~log_capture() { close_log_file(); }

std::string log_capture::text() const { return read_bytes(path_); }

std::size_t times_in(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}
