/*
 * Builds bounded log text. Each input ends at its first NUL and is cut before joining, which
 * limits the copying; the finished line is then cut again to fit its capacity.
 */
#include "logging/log_format.h"

#include "common/text.h"

// Returns a view into text, valid only while the caller's characters are.
std::wstring_view entry_text(std::wstring_view text) {
    const std::size_t nul = text.find(L'\0');
    return nul == std::wstring_view::npos ? text : text.substr(0, nul);
}

std::wstring format_log_line(std::wstring_view text) {
    std::wstring line = cut_text(entry_text(text), log_line_capacity);
    line += L"\r\n";
    return cut_text(line, log_line_capacity);
}

std::wstring format_log_kv(std::wstring_view key, std::wstring_view value) {
    std::wstring line = cut_text(entry_text(key), log_line_capacity);
    line += L": ";
    line += entry_text(value).substr(0, log_line_capacity);
    return cut_text(line, log_line_capacity);
}

// The description gets the room that is left: 300 units of text and code 5 take 318, so at most
// 193 of the 511 remain.
std::wstring format_last_error(std::wstring_view text, std::uint32_t code, std::wstring_view description) {
    std::wstring line = cut_text(entry_text(text), error_line_capacity);
    line += L" (GetLastError=";
    line += std::to_wstring(code);
    line += L") ";
    // The system's descriptions end in CR LF; the log line adds its own.
    std::wstring_view said = entry_text(description);
    while (!said.empty() && (said.back() == L'\r' || said.back() == L'\n' || said.back() == L' ')) said.remove_suffix(1);
    line += said.substr(0, error_line_capacity);
    return cut_text(line, error_line_capacity);
}
