#pragma once
// Sends the process's log to a file in a temporary folder for one test and
// reads it back.
#include <string>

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
