/*
 * Pins the text and the cut lengths of the log formatters: 4095 units for lines and key-value
 * pairs, 511 for last-error text. The finished text is what gets cut, so its end is lost first.
 */
#include "logging/log_format.h"

#include <gtest/gtest.h>

TEST(LogFormat, LineCutsKeepAsMuchOfTheLineEndAsFits) {
    struct row {
        std::size_t length;
        std::wstring_view end;
    };
    // 4093 + 2 fills 4095 exactly; at 4094 only the CR fits, and from 4095 on no line end is left.
    const row rows[] = {{0, L"\r\n"}, {4093, L"\r\n"}, {4094, L"\r"}, {4095, L""}, {5000, L""}};
    for (const row& r : rows) {
        const std::wstring line = format_log_line(std::wstring(r.length, L'a'));
        EXPECT_EQ(line.size(), std::min<std::size_t>(r.length + 2, 4095)) << r.length;
        // The min keeps substr in range: at 5000 the line has 4095 units, and a start past its end
        // would throw.
        EXPECT_EQ(line.substr(std::min(r.length, line.size())), r.end) << r.length;
    }
    EXPECT_EQ(format_log_line(L"Launcher started."), L"Launcher started.\r\n");
}

TEST(LogFormat, KeyValue) {
    EXPECT_EQ(format_log_kv(L"Run arch", L"i386"), L"Run arch: i386");
    EXPECT_EQ(format_log_kv(L"", L""), L": ");
    const std::wstring long_value = format_log_kv(L"k", std::wstring(5000, L'v'));
    EXPECT_EQ(long_value.size(), 4095u);
    EXPECT_EQ(long_value.substr(0, 4), L"k: v");
    EXPECT_EQ(format_log_kv(std::wstring(5000, L'k'), L"v"), std::wstring(4095, L'k'));
}

TEST(LogFormat, LastErrorLine) {
    EXPECT_EQ(format_last_error(L"CreateProcessW failed", 2, L"File not found.\r\n"),
              L"CreateProcessW failed (GetLastError=2) File not found.");
    EXPECT_EQ(format_last_error(L"x", 4294967295u, L""), L"x (GetLastError=4294967295) ");
    const std::wstring cut = format_last_error(std::wstring(600, L't'), 5, L"Access denied.");
    EXPECT_EQ(cut, std::wstring(511, L't'));
    // 480 units plus the 18 of " (GetLastError=5) " make 498, which leaves 13 for the description.
    const std::wstring tail = format_last_error(std::wstring(480, L't'), 5, L"Access is denied.\r\n");
    EXPECT_EQ(tail.size(), 511u);
    EXPECT_EQ(tail.substr(480), L" (GetLastError=5) Access is den");
}

TEST(LogFormat, TextEndsAtItsFirstNul) {
    using namespace std::literals;
    // The sv literal keeps all five units; a plain pointer would already end at the NUL.
    EXPECT_EQ(entry_text(L"ab\0cd"sv), L"ab");
    EXPECT_EQ(format_log_line(L"ab\0cd"sv), L"ab\r\n");
    EXPECT_EQ(format_log_kv(L"k\0x"sv, L"v\0y"sv), L"k: v");
}
