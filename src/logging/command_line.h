#pragma once
// Command lines for the tools the launcher starts.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t command_line_capacity = 8192;
// What CreateProcessW takes, terminator included: for a caller that keeps
// its own lines within it (a conversion run naming many files).
inline constexpr std::size_t system_command_line_capacity = 32767;

// One argument, quoted so that CommandLineToArgvW and the C runtime both give
// it back unchanged, whatever it holds: always in double quotes (the form
// every caller writes around a path), a quote inside as \", and backslashes
// doubled where they come before a quote, the closing one included, so that
// a folder path ending in a backslash stays one argument.
std::wstring quote_argument(std::wstring_view argument);
// Appends a blank (when command is not empty) and the quoted argument.
void append_argument(std::wstring* command, std::wstring_view argument);

// "\"program\" arguments", or "\"program\"" when arguments is empty, cut to
// capacity - 1 units. The program path needs no escaping: Windows names hold no
// quote, and a program path does not end in a backslash.
std::wstring build_command_line(std::wstring_view program, std::wstring_view arguments,
                               std::size_t capacity = command_line_capacity);
