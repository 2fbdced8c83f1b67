#include "support/system_error_win32.h"

#include "common/system_message_win32.h"
#include "common/text_codec.h"
#include "logging/log_format.h"

std::string system_error_text(const char* call, DWORD code) {
    const std::string name(call);
    return utf16_to_utf8(
        format_last_error(std::wstring(name.begin(), name.end()) + L" failed", code, system_message(code)));
}

testing::AssertionResult system_made(bool made, const char* call) {
    if (made) return testing::AssertionSuccess();
    const DWORD code = GetLastError();
    return testing::AssertionFailure() << system_error_text(call, code);
}
