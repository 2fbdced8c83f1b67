/*
 * Checks the two steps that need no real display: reading a size from the configured text, and
 * choosing an index from a list of modes. The search filters by size and colour depth, then
 * prefers the refresh rate of the reference mode, and gives -1 when nothing fits.
 */
#include "pipeline/display_search.h"

#include <gtest/gtest.h>

TEST(DisplaySearch, SystemResolutionValues) {
    struct row {
        const wchar_t* text;
        bool switches;
        std::int32_t w, h;
    };
    // Leading spaces, a plus sign and a trailing @60 are accepted, while a capital X, a space
    // before the x, a missing number, zero and negatives mean no switch.
    const row rows[] = {
        {L"native", false, 0, 0},      {L"NaTiVe", false, 0, 0},       {L"", false, 0, 0},
        {L"1280X720", false, 0, 0},    {L"1280 x 720", false, 0, 0},   {L"0x0", false, 0, 0},
        {L"-1280x720", false, 0, 0},   {L"1280x-720", false, 0, 0},    {L"x720", false, 0, 0},
        {L"1280x", false, 0, 0},       {L"1280x720", true, 1280, 720}, {L" 1280x 720", true, 1280, 720},
        {L"1280x720@60", true, 1280, 720}, {L"+800x600", true, 800, 600},
    };
    for (const row& r : rows) {
        std::int32_t w = -1, h = -1;
        EXPECT_EQ(parse_system_resolution(r.text, &w, &h), r.switches) << r.text;
        // For a text that does not switch, the outputs are left unchecked, so callers should not
        // rely on them.
        if (r.switches) {
            EXPECT_EQ(w, r.w) << r.text;
            EXPECT_EQ(h, r.h) << r.text;
        }
    }
}

TEST(DisplaySearch, RefreshRateMatchWinsOverTheFirstCandidate) {
    const std::vector<display_mode> modes = {
        {1920, 1080, 32, 60}, {1280, 720, 32, 59}, {1280, 720, 32, 60}, {1280, 720, 32, 75}};
    const display_mode desktop{1920, 1080, 32, 60};
    // The 60 Hz mode at index 2 beats the earlier 59 Hz one at index 1 because the desktop runs at
    // 60.
    EXPECT_EQ(find_display_mode(modes, 1280, 720, &desktop), 2);
    const display_mode at_50{1920, 1080, 32, 50};
    EXPECT_EQ(find_display_mode(modes, 1280, 720, &at_50), 1);  // no rate match: the first candidate
    EXPECT_EQ(find_display_mode(modes, 1280, 720, nullptr), 1);   // no reference: the first of that size
}

// A depth of 0 means unknown and matches anything, whether it is on the desktop's side or the
// mode's. Two known depths must be equal, so 16 against 32 gives -1.
TEST(DisplaySearch, ColourDepthFilter) {
    const std::vector<display_mode> only16 = {{1280, 720, 16, 60}};
    const display_mode desktop32{1920, 1080, 32, 60};
    EXPECT_EQ(find_display_mode(only16, 1280, 720, &desktop32), -1);
    const display_mode unknown_depth{1920, 1080, 0, 60};
    EXPECT_EQ(find_display_mode(only16, 1280, 720, &unknown_depth), 0);
    const std::vector<display_mode> depth0 = {{1280, 720, 0, 60}};
    EXPECT_EQ(find_display_mode(depth0, 1280, 720, &desktop32), 0);
    EXPECT_EQ(find_display_mode(only16, 800, 600, &desktop32), -1);
    EXPECT_EQ(find_display_mode({}, 800, 600, nullptr), -1);
}
