#include "pipeline/debug_output.h"

#include <gtest/gtest.h>

TEST(DebugOutput, EachLineIsMarked) {
    struct row {
        const wchar_t* text;
        const wchar_t* lines;
    };
    const row rows[] = {
        {L"one\n", L"[debug] one\r\n"},
        {L"no break", L"[debug] no break\r\n"},
        {L"a\r\nb\n", L"[debug] a\r\n[debug] b\r\n"},
        {L"a\n\nb", L"[debug] a\r\n[debug] \r\n[debug] b\r\n"},
        {L"", L""},
    };
    for (const row& r : rows) EXPECT_EQ(debug_output_lines(r.text), r.lines) << r.text;
}

TEST(DebugOutput, OneSecondTakes64KiBAndWhatIsLeftOutIsNamedOnce) {
    debug_output_budget budget;
    std::uint64_t now = 5000;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(take_debug_output(&budget, 4096, now + i).read);
    // The second is full: the next three are counted, not read; a smaller one still fits nowhere.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(take_debug_output(&budget, 4096, now + 500).read);
    EXPECT_FALSE(take_debug_output(&budget, 1, now + 999).read);
    // The next second reads again and names the four once.
    const debug_output_turn next = take_debug_output(&budget, 100, now + 1000);
    EXPECT_TRUE(next.read);
    EXPECT_EQ(next.left_out, 4u);
    EXPECT_EQ(take_debug_output(&budget, 100, now + 1001).left_out, 0u);
    for (int i = 0; i < 20; ++i) take_debug_output(&budget, 4096, now + 1100);
    EXPECT_EQ(debug_output_left_out(&budget), 5u);  // after 200 bytes, 15 of the 20 fit
    EXPECT_EQ(debug_output_left_out(&budget), 0u);
    EXPECT_EQ(debug_left_out_line(1), L"[debug] (1 debug string left out: more than 64 KiB in one second)\r\n");
    EXPECT_EQ(debug_left_out_line(7), L"[debug] (7 debug strings left out: more than 64 KiB in one second)\r\n");
}
