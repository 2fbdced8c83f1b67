/*
 * Two ways to form a command line. quote_argument escapes one argument and append_argument joins
 * such arguments with blanks, while build_command_line copies its arguments text as it stands, so
 * the caller must have quoted it already.
 */
#include "logging/command_line.h"

#include "common/text.h"

std::wstring quote_argument(std::wstring_view argument) {
    std::wstring out;
    out.reserve(argument.size() + 2);
    out += L'"';
    // The run of backslashes is held back until the next character decides its length: a\"b
    // becomes a\\\"b inside the quotes, while a\b stays a\b.
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            // Every backslash before a quote is doubled, and one more escapes the quote.
            out.append(backslashes * 2 + 1, L'\\');
            backslashes = 0;
        } else {
            out.append(backslashes, L'\\');
            backslashes = 0;
        }
        if (c != L'\\') out += c;
    }
    out.append(backslashes * 2, L'\\');  // they come before the closing quote
    out += L'"';
    return out;
}

void append_argument(std::wstring* command, std::wstring_view argument) {
    if (!command->empty()) *command += L' ';
    *command += quote_argument(argument);
}

std::wstring build_command_line(std::wstring_view program, std::wstring_view arguments, std::size_t capacity) {
    std::wstring line = L"\"";
    line += program.substr(0, capacity);
    line += L'"';
    if (!arguments.empty()) {
        line += L' ';
        line += arguments.substr(0, capacity);
    }
    return cut_text(line, capacity);
}
