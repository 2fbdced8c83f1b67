/*
 * Checks how a display's modes become the list of sizes offered to the player. collect_resolutions
 * filters the modes against the current one, merges repeats and sorts the rest by area, and each
 * entry is then turned into a label. Separate tests take the ordering, the aspect rule and the
 * packing of a size into one integer.
 */
#include "ui/resolution_list.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::wstring> labels(const std::vector<resolution_entry>& entries) {
    std::vector<std::wstring> out;
    for (const resolution_entry& e : entries) out.push_back(resolution_label(e));
    return out;
}

}  // namespace

// Sixteen modes give seven entries: the two refresh rates of a size merge into one, and 2560 x
// 1440 is dropped for exceeding the desktop.
TEST(ResolutionList, TypicalAdapterAt1920x1080) {
    const display_mode current{1920, 1080, 32, 60};
    std::vector<display_mode> modes;
    for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 1024u},
                        {1600u, 900u}, {1920u, 1080u}, {2560u, 1440u}}) {
        modes.push_back({w, h, 32, 60});
        modes.push_back({w, h, 32, 75});
    }
    const std::vector<std::wstring> expected = {L"1920 x 1080 (Wide)", L"1600 x 900 (Wide)", L"1280 x 1024 (Wide)",
                                                L"1280 x 720 (Wide)",  L"1024 x 768 (4:3)",  L"800 x 600 (4:3)",
                                                L"640 x 480 (4:3)"};
    EXPECT_EQ(labels(collect_resolutions(&current, modes)), expected);
}

TEST(ResolutionList, FiltersSizesAndColourDepths) {
    const display_mode current{1920, 1080, 32, 60};
    const std::vector<display_mode> modes = {
        {600, 400, 32, 60},   {800, 300, 32, 60},  // too small
        {640, 360, 32, 60},                        // just large enough
        {1920, 1200, 32, 60},                      // taller than the desktop
        {1024, 768, 16, 60},                       // other depth
        {1152, 864, 0, 60},                        // unknown depth matches
    };
    EXPECT_EQ(labels(collect_resolutions(&current, modes)),
              (std::vector<std::wstring>{L"1152 x 864 (4:3)", L"640 x 360 (Wide)"}));
    const display_mode unknown_depth{1920, 1080, 0, 60};
    // With the desktop's depth unknown no mode is turned away for its depth, so 1024 x 768 at 16
    // bits joins the two above.
    EXPECT_EQ(collect_resolutions(&unknown_depth, modes).size(), 3u);
    EXPECT_TRUE(collect_resolutions(nullptr, modes).empty());
}

// Both sizes of the first pair cover 960000 pixels, so width decides; 1600 x 900 beats 1280 x 1024
// on area, 1440000 to 1310720.
TEST(ResolutionList, EqualAreasPutTheWiderFirst) {
    EXPECT_LT(compare_resolutions({1200, 800}, {1000, 960}), 0);
    EXPECT_GT(compare_resolutions({1000, 960}, {1200, 800}), 0);
    EXPECT_LT(compare_resolutions({1600, 900}, {1280, 1024}), 0);
    EXPECT_EQ(compare_resolutions({800, 600}, {800, 600}), 0);
}

// The limit applies before sorting: widths 1000 to 1255 fill it, although the later ones up to
// 1299 would rank first.
TEST(ResolutionList, KeepsAtMost256SizesInTheOrderTheyCame) {
    const display_mode current{4000, 4000, 32, 60};
    std::vector<display_mode> modes;
    for (std::uint32_t i = 0; i < 300; ++i) modes.push_back({1000 + i, 800, 32, 60});
    const std::vector<resolution_entry> kept = collect_resolutions(&current, modes);
    ASSERT_EQ(kept.size(), 256u);
    EXPECT_EQ(kept.front().width, 1255);  // the 257th size ended the list
    EXPECT_EQ(kept.back().width, 1000);
}

// 4:3 covers a narrow band of ratios: 1.359 is inside, 1.3 and 1.36 are outside. Zero or negative
// sizes get Wide.
TEST(ResolutionList, AspectLabels) {
    struct {
        resolution_entry entry;
        const wchar_t* label;
    } cases[] = {{{1024, 768}, L"4:3"}, {{1280, 1024}, L"Wide"}, {{1300, 1000}, L"Wide"}, {{1360, 1000}, L"Wide"},
                 {{1359, 1000}, L"4:3"}, {{1920, 1080}, L"Wide"}, {{0, 0}, L"Wide"},       {{-4, 3}, L"Wide"}};
    for (const auto& c : cases) EXPECT_STREQ(aspect_label(c.entry), c.label) << c.entry.width << "x" << c.entry.height;
}

// Width sits in the upper 16 bits and height in the lower; 65536 needs a seventeenth bit, so it
// yields 0, which reads back as native.
TEST(ResolutionList, ItemDataCarriesTheSizeOrNative) {
    EXPECT_EQ(resolution_item_data({1024, 768}), (1024u << 16) | 768u);
    EXPECT_EQ(resolution_setting_of(resolution_item_data({1024, 768})), L"1024x768");
    EXPECT_EQ(resolution_setting_of(resolution_item_data({65535, 1})), L"65535x1");
    EXPECT_EQ(resolution_item_data({65536, 768}), 0u);
    EXPECT_EQ(resolution_item_data({1024, 0}), 0u);
    EXPECT_EQ(resolution_setting_of(0), L"native");
    EXPECT_EQ(resolution_setting_of(1024u << 16), L"native");  // no height
    EXPECT_EQ(resolution_setting_of(768u), L"native");         // no width
}
