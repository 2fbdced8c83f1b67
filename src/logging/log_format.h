#pragma once
// The lines the log's entry points build. They behave like the fixed
// buffers the log is defined by: text that does not fit is cut at one unit
// less than the buffer, silently, and a text ends at its first NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t log_line_capacity = 4096;
inline constexpr std::size_t error_line_capacity = 512;

// The text up to its first NUL, as a NUL-terminated string would end.
std::wstring_view entry_text(std::wstring_view text);
// text + CR LF, cut to 4095 units: up to 4093 units keep the whole line end,
// 4094 keep only the CR, longer texts lose it.
std::wstring format_log_line(std::wstring_view text);
// "key: value", cut to 4095 units (log_line then adds the line end).
std::wstring format_log_kv(std::wstring_view key, std::wstring_view value);
// "text (GetLastError=code) description", cut to 511 units.
std::wstring format_last_error(std::wstring_view text, std::uint32_t code, std::wstring_view description);
