/*
 * Checks the exact text that quoting and joining arguments gives for a Windows command line, and
 * where a finished line is cut.
 */
#include "logging/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, QuotingTable) {
    struct row {
        std::wstring_view argument;
        std::wstring_view quoted;
    };
    // Backslashes double only in a run that touches a quote, the closing one included, and an
    // inner quote gains one more: in a\"b the quote ends up behind three.
    const row rows[] = {
        {L"C:\\Games\\Qor", L"\"C:\\Games\\Qor\""},                  // the plain form every caller used
        {L"C:\\Program Files\\Qor & Co", L"\"C:\\Program Files\\Qor & Co\""},
        {L"C:\\out\\", L"\"C:\\out\\\\\""},                          // trailing backslash doubled
        {L"C:\\out\\\\", L"\"C:\\out\\\\\\\\\""},
        {L"\\\\server\\share", L"\"\\\\server\\share\""},            // leading backslashes stay
        {L"", L"\"\""},
        {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
        {L"a\\\"b", L"\"a\\\\\\\"b\""},                              // backslash before a quote
        {L"100% ^x", L"\"100% ^x\""},
        {L"D:\\Sp\u00E9l\u00E9\\\u6E38\u620F", L"\"D:\\Sp\u00E9l\u00E9\\\u6E38\u620F\""},
    };
    for (const row& r : rows) EXPECT_EQ(quote_argument(r.argument), r.quoted) << std::wstring(r.argument);

    std::wstring command;
    // The command starts empty, so a space is put only before the second argument.
    append_argument(&command, L"C:\\a b\\");
    append_argument(&command, L"-d");
    EXPECT_EQ(command, L"\"C:\\a b\\\\\" \"-d\"");
}

TEST(CommandLine, ProgramIsQuotedAndTheLineCut) {
    EXPECT_EQ(build_command_line(L"C:\\x y\\tool.exe", L""), L"\"C:\\x y\\tool.exe\"");
    EXPECT_EQ(build_command_line(L"C:\\x y\\tool.exe", L"-d \"C:\\o\""), L"\"C:\\x y\\tool.exe\" -d \"C:\\o\"");
    // The quoted program takes 10 units and the space 1, so 9000 letters make 9011, which the
    // default capacity cuts to 8191.
    const std::wstring line = build_command_line(L"C:\\t.exe", std::wstring(9000, L'a'));
    EXPECT_EQ(line.size(), 8191u);
    EXPECT_EQ(line.substr(0, 12), L"\"C:\\t.exe\" a");
    // A caller that keeps its own lines short enough for the system may go past 8191.
    EXPECT_EQ(build_command_line(L"C:\\t.exe", std::wstring(9000, L'a'), system_command_line_capacity).size(), 9011u);
    // 40011 units stop at 32766, which with a terminating NUL is the 32767 that CreateProcessW
    // accepts.
    EXPECT_EQ(build_command_line(L"C:\\t.exe", std::wstring(40000, L'a'), system_command_line_capacity).size(), 32766u);
}
