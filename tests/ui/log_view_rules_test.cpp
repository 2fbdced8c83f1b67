#include "ui/log_view_rules.h"

#include <gtest/gtest.h>

TEST(LogViewRules, TrimCutsDownToHalfTheLimitOr4096Characters) {
    struct {
        std::uint32_t limit;
        std::int64_t length, cut;
    } cases[] = {
        {1048576, 524288, 0},      // exactly at the limit: kept
        {1048576, 524289, 1},      // one over: back to 524288
        {1048576, 600000, 75712},  //
        {1000, 4096, 0},           // over a small limit, but 4096 are always kept
        {1000, 5000, 904},         //
        {8191, 5000, 904},         // below 8192 bytes the view keeps 4096
        {8192, 4096, 0},           // 8192 bytes hold 4096 characters
        {8192, 5000, 904},         //
        {0, 100000000, 0},         // 0: never trimmed
        {0xFFFFFFFF, 0x7FFFFFFF, 0},
        {1048576, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(log_trim_cut(c.limit, c.length), c.cut) << c.limit << " " << c.length;
}

TEST(LogViewRules, AnLfRightBehindAShownCrIsLeftOut) {
    struct {
        const wchar_t* share;
        bool after_cr;
        const wchar_t* appended;
    } cases[] = {
        {L"\nb", true, L"b"},    {L"\n", true, L""},         {L"\r\nb", true, L"\r\nb"},
        {L"\n\nb", true, L"\nb"}, {L"\nb", false, L"\nb"}, {L"", true, L""},
    };
    for (const auto& c : cases) EXPECT_EQ(log_share_to_append(c.share, c.after_cr), c.appended) << c.share;
}
