#pragma once
// Sends the process's log to a file in a temporary folder for one test and
// reads it back.
#include <cstddef>
#include <string>
#include <string_view>

#include "support/temp_dir_win32.h"

class log_capture {
public:
    log_capture();
    ~log_capture();
    log_capture(const log_capture&) = delete;
    log_capture& operator=(const log_capture&) = delete;
    const std::wstring& path() const { return path_; }
    // Everything logged since the capture began, as the file holds it (UTF-8).
    std::string text() const;

private:
    temp_dir dir_;
    std::wstring path_;
};

// How many times part occurs in text (a log, a tool's run log), overlaps counted.
std::size_t times_in(const std::string& text, std::string_view part);
