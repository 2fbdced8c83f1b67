#include "support/system_error_win32.h"

#include <cstdio>
#include <cstdlib>

#include "common/system_message_win32.h"
#include "common/text_codec.h"
#include "logging/log_format.h"

std::string system_error_text(std::wstring_view call, DWORD code) {
    return utf16_to_utf8(format_last_error(std::wstring(call) + L" failed", code, system_message(code)));
}

testing::AssertionResult system_made(bool made, const char* call) {
    if (made) return testing::AssertionSuccess();
    const DWORD code = GetLastError();
    const std::string name(call);
    return testing::AssertionFailure() << system_error_text(std::wstring(name.begin(), name.end()), code);
}

void abort_with_system_error(std::wstring_view call, DWORD code) {
    const std::string line = system_error_text(call, code) + "\n";
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}
