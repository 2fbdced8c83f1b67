#include "ui/layout.h"

#include <gtest/gtest.h>

using kind = panel_row_kind;

TEST(Layout, ScaleRoundsHalvesAwayFromZeroLikeMulDiv) {
    struct {
        std::int32_t length, dpi, expected;
    } cases[] = {{10, 96, 10}, {10, 120, 13}, {110, 120, 138}, {28, 144, 42}, {1, 144, 2}, {-1, 144, -2}, {3, 80, 3},
                 {0, 192, 0}};
    for (const auto& c : cases) EXPECT_EQ(scale_length(c.length, c.dpi), c.expected) << c.length << " at " << c.dpi;
}

TEST(Layout, MetricsAt144DpiAreOneAndAHalfTimesThe96DpiValues) {
    const layout_metrics a = layout_metrics_for_dpi(96);
    const layout_metrics b = layout_metrics_for_dpi(144);
    EXPECT_EQ(a.min_width, 760);
    EXPECT_EQ(a.min_height, 520);
    EXPECT_EQ(b.min_width, 1140);
    EXPECT_EQ(b.min_height, 780);
    const std::int32_t* pa = &a.margin;
    const std::int32_t* pb = &b.margin;
    for (int i = 0; i < 11; ++i) EXPECT_EQ(pb[i] * 2, pa[i] * 3) << "field " << i;
}

TEST(Layout, WorkedExampleAt96Dpi) {
    const main_placements p = place_main_controls(944, 681, 96);
    EXPECT_EQ(p.settings_panel, (placement{12, 12, 386, 613}));
    EXPECT_EQ(p.log_view, (placement{408, 12, 524, 613}));
    EXPECT_EQ(p.launch_button, (placement{822, 638, 110, 28}));
    EXPECT_EQ(p.verify_button, (placement{684, 638, 130, 28}));
    EXPECT_EQ(p.save_button, (placement{566, 638, 110, 28}));
    EXPECT_EQ(p.report_button, (placement{448, 638, 110, 28}));
    EXPECT_EQ(p.status_label, (placement{12, 638, 426, 28}));
}

// Short captions keep the widths English has; a longer one widens its own
// button alone, and the buttons to its left move over, taking the room from the status line.
TEST(Layout, ButtonsWidenForLongerCaptions) {
    const main_placements english = place_main_controls(944, 681, 96, {60, 30, 100, 80});
    EXPECT_EQ(english.verify_button, (placement{684, 638, 130, 28}));
    EXPECT_EQ(english.report_button, (placement{448, 638, 110, 28}));
    const main_placements p = place_main_controls(944, 681, 96, {50, 90, 150, 80});
    EXPECT_EQ(p.launch_button, (placement{822, 638, 110, 28}));
    EXPECT_EQ(p.verify_button, (placement{640, 638, 174, 28}));
    EXPECT_EQ(p.save_button, (placement{518, 638, 114, 28}));
    EXPECT_EQ(p.report_button, (placement{400, 638, 110, 28}));
    EXPECT_EQ(p.status_label, (placement{12, 638, 378, 28}));
    // At 144 DPI the caption's margin grows with everything else.
    EXPECT_EQ(place_main_controls(1416, 1022, 144, {200, 0, 0, 0}).launch_button.width, 236);
    const panel_placements rows = place_panel_rows(365, 96, {kind::edit}, 0, {.reset = 80});
    EXPECT_EQ(rows.resolution_reset, (placement{263, 10, 92, 28}));
    // The caption column gives the room first, as in a narrow panel.
    EXPECT_EQ(rows.rows[0].label, (placement{10, 51, 159, 18}));
    EXPECT_EQ(rows.rows[0].input, (placement{177, 46, 80, 28}));
    EXPECT_EQ(place_panel_rows(365, 96, {kind::edit}, 0, {.reset = 30}).resolution_reset.width, 44);
}

TEST(Layout, PanelWidthBoundsAndTheLogViewsStrip) {
    // Inner width 1410: 42% is 592, capped at 520.
    EXPECT_EQ(place_main_controls(1434, 700, 96).settings_panel.width, 520);
    // Inner width 410: 172, raised to 280, then lowered to 210 so the log keeps 190.
    const main_placements narrow = place_main_controls(434, 700, 96);
    EXPECT_EQ(narrow.settings_panel.width, 210);
    EXPECT_EQ(narrow.log_view.width, 190);
    // The status text never gets narrower than 50 pixels, whatever the window.
    EXPECT_EQ(place_main_controls(200, 300, 96).status_label.width, 50);
}

TEST(Layout, MinimisedClientAreaGivesNegativeSizesWithoutFailing) {
    const main_placements p = place_main_controls(0, 0, 96);
    EXPECT_LT(p.settings_panel.height, 0);
    EXPECT_LT(p.settings_panel.width, 0);
}

TEST(Layout, PanelRowsWorkedExample) {
    const panel_placements p = place_panel_rows(365, 96, {kind::check, kind::edit, kind::list}, 0);
    EXPECT_EQ(p.resolution_label, (placement{10, 15, 180, 18}));
    EXPECT_EQ(p.resolution_combo, (placement{198, 10, 107, 200}));
    EXPECT_EQ(p.resolution_reset, (placement{311, 10, 44, 28}));
    ASSERT_EQ(p.rows.size(), 3u);
    // The check box spans the caption column; its box ends 13 pixels into the input column.
    EXPECT_EQ(p.rows[0].label, placement{});
    EXPECT_EQ(p.rows[0].input, (placement{10, 46, 201, 24}));
    EXPECT_EQ(p.rows[0].reset, (placement{311, 46, 44, 24}));
    EXPECT_EQ(p.rows[1].label, (placement{10, 83, 180, 18}));
    EXPECT_EQ(p.rows[1].input, (placement{198, 78, 107, 28}));
    EXPECT_EQ(p.rows[1].reset, (placement{311, 78, 44, 28}));
    // A list row is an edit row whose input's height is its drop-down's.
    EXPECT_EQ(p.rows[2].label, (placement{10, 119, 180, 18}));
    EXPECT_EQ(p.rows[2].input, (placement{198, 114, 107, 200}));
    EXPECT_EQ(p.rows[2].reset, (placement{311, 114, 44, 28}));
    EXPECT_EQ(p.content_height, 150);
}

TEST(Layout, ANarrowPanelNarrowsTheCaptionsBeforeTheInputs) {
    struct {
        std::int32_t client_width, dpi, label_width, input_width;
    } cases[] = {
        {800, 96, 180, 800 - 198 - 10 - 6 - 44},  // wide: the inputs take the rest
        {338, 96, 180, 80},                       // the last width with whole captions
        {281, 96, 123, 80},                       // the smallest window's panel: the captions give way
        {200, 96, 90, 80},                        // half the captions at most; then past the edge
        {427, 144, 190, 120},                     // the smallest window at 144 DPI
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client_width);
        const panel_placements p = place_panel_rows(c.client_width, c.dpi, {kind::check, kind::edit}, 0);
        const std::int32_t pad = scale_length(10, c.dpi);
        EXPECT_EQ(p.rows[1].label.width, c.label_width);
        EXPECT_EQ(p.resolution_label.width, c.label_width);
        EXPECT_EQ(p.rows[1].input.width, c.input_width);
        EXPECT_EQ(p.rows[1].input.x, pad + c.label_width + scale_length(8, c.dpi));
        EXPECT_EQ(p.rows[0].input.width, p.rows[1].input.x - pad + scale_length(13, c.dpi));
        for (const placement& reset : {p.resolution_reset, p.rows[0].reset, p.rows[1].reset}) {
            EXPECT_EQ(reset.x, p.rows[1].input.x + c.input_width + scale_length(6, c.dpi));
            if (c.client_width > 200) {
                EXPECT_EQ(reset.x + reset.width, c.client_width - pad);
            }
        }
    }
}

// A longer language's resolution entries ("1920 x 1080 (Panoramiczna)") ask
// for a wider list: the captions give way first, never below the widest
// caption, and the main layout widens the panel to hold them both.
TEST(Layout, TheResolutionListKeepsItsEntriesWhole) {
    struct {
        const char* what;
        std::int32_t client_width;
        panel_text_widths text;
        std::int32_t label_width, input_width;
    } cases[] = {
        {"fits as it is", 365, {.caption = 60, .choice = 100}, 180, 107},
        {"captions give way", 365, {.caption = 60, .choice = 150}, 137, 150},
        {"down to half", 365, {.caption = 60, .choice = 220}, 90, 197},
        {"never below the widest caption", 365, {.caption = 120, .choice = 220}, 120, 167},
        {"a caption wider than the column", 800, {.caption = 400, .choice = 100}, 180, 542},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const panel_placements p = place_panel_rows(c.client_width, 96, {kind::edit}, 0, c.text);
        EXPECT_EQ(p.resolution_label.width, c.label_width);
        EXPECT_EQ(p.rows[0].label.width, c.label_width);
        EXPECT_EQ(p.resolution_combo.width, c.input_width);
        EXPECT_EQ(p.rows[0].input.width, c.input_width);
        // At the width the panel asks for, the list is whole with the captions at their narrowest.
        const std::int32_t needed = panel_client_width_needed(96, c.text);
        const panel_placements at_need = place_panel_rows(needed, 96, {kind::edit}, 0, c.text);
        EXPECT_GE(at_need.resolution_combo.width, c.text.choice);
        EXPECT_EQ(at_need.resolution_reset.x + at_need.resolution_reset.width, needed - 10);
    }
    // Unmeasured texts ask for less than the smallest panel.
    EXPECT_LT(panel_client_width_needed(96, {}), 280);
    // The panel grows to what it needs, and the log view still keeps its strip.
    EXPECT_EQ(place_main_controls(944, 681, 96, {}, 450).settings_panel.width, 450);
    EXPECT_EQ(place_main_controls(944, 681, 96, {}, 300).settings_panel.width, 386);
    EXPECT_EQ(place_main_controls(760, 681, 96, {}, 700).settings_panel.width, 760 - 24 - 200);
}

TEST(Layout, ScrollingMovesEveryRowUpAndNothingSideways) {
    const std::vector<kind> rows(20, kind::edit);
    const panel_placements still = place_panel_rows(365, 96, rows, 0);
    const panel_placements moved = place_panel_rows(365, 96, rows, 100);
    EXPECT_EQ(moved.content_height, still.content_height);
    EXPECT_EQ(moved.resolution_combo.y, still.resolution_combo.y - 100);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(moved.rows[i].input.y, still.rows[i].input.y - 100);
        EXPECT_EQ(moved.rows[i].reset.y, still.rows[i].reset.y - 100);
        EXPECT_EQ(moved.rows[i].label.x, still.rows[i].label.x);
    }
}

TEST(Layout, ScrollOffsetClampAndReveal) {
    EXPECT_EQ(clamp_scroll_offset(50, 300, 400), 0);  // everything fits
    EXPECT_EQ(clamp_scroll_offset(-5, 900, 400), 0);
    EXPECT_EQ(clamp_scroll_offset(700, 900, 400), 500);
    EXPECT_EQ(clamp_scroll_offset(120, 900, 400), 120);
    EXPECT_EQ(clamp_scroll_offset(10, 900, -30), 10);  // minimised panel

    EXPECT_EQ(scroll_offset_to_reveal(100, 400, 150, 180), 100);  // already visible
    EXPECT_EQ(scroll_offset_to_reveal(100, 400, 40, 70), 40);     // above: its top at the page's top
    EXPECT_EQ(scroll_offset_to_reveal(100, 400, 600, 628), 228);  // below: its bottom at the page's bottom
    EXPECT_EQ(scroll_offset_to_reveal(0, 20, 50, 80), 50);        // taller than the page: its top
}

// A Steam Deck's screen (1280 by 800) at 150 %: the taskbar leaves 1280 by
// 728, less than the 1140 by 780 minimum at 144 DPI.
TEST(Layout, TheMinimumAndTheOpeningRectangleStayWithinTheWorkArea) {
    EXPECT_EQ(min_size_within({1140, 780}, {1280, 728}), (window_size{1140, 728}));
    EXPECT_EQ(min_size_within({760, 520}, {1920, 1040}), (window_size{760, 520}));
    EXPECT_EQ(min_size_within({1520, 1040}, {1280, 728}), (window_size{1280, 728}));

    struct {
        const char* what;
        placement window, work, fitted;
    } cases[] = {
        {"fits: stays", {100, 50, 960, 720}, {0, 0, 1920, 1040}, {100, 50, 960, 720}},
        {"too tall: cut, moved up", {26, 26, 1140, 780}, {0, 0, 1280, 728}, {26, 0, 1140, 728}},
        {"past the right edge: moved left", {400, 0, 1140, 700}, {0, 0, 1280, 728}, {140, 0, 1140, 700}},
        {"taskbar on top: below it", {0, 0, 1140, 700}, {0, 72, 1280, 728}, {0, 72, 1140, 700}},
        {"larger both ways, second monitor", {1500, -20, 2000, 900}, {1280, 0, 1280, 728}, {1280, 0, 1280, 728}},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_within(c.window, c.work), c.fitted) << c.what;
}

// Below the minimum the settings and the log give up their height; the
// bottom row (status, Save, Verify, Launch) keeps its size at the bottom.
TEST(Layout, AWindowBelowTheMinimumKeepsItsBottomRowInside) {
    for (auto [width, height] : {std::pair{1264, 655}, {1140, 300}}) {
        const main_placements p = place_main_controls(width, height, 144);
        SCOPED_TRACE(testing::Message() << width << " by " << height);
        for (const placement& b : {p.status_label, p.save_button, p.verify_button, p.launch_button}) {
            EXPECT_GE(b.x, 0);
            EXPECT_LE(b.x + b.width, width);
            EXPECT_EQ(b.y + b.height, height - 18 - 5);  // the margin and the lower part of the bar's spare 9
            EXPECT_EQ(b.height, 42);
        }
        EXPECT_EQ(p.settings_panel.height, height - 2 * 18 - 66);
        EXPECT_LT(p.settings_panel.y + p.settings_panel.height, p.launch_button.y);
    }
}

TEST(Layout, ASourceWindowIsCentredOnItsOwnerWithinTheOwnersMonitor) {
    const placement left_monitor{-1280, 0, 1280, 984};  // left of the primary, taskbar below
    struct {
        placement owner;
        placement expected;
    } cases[] = {
        {{-1000, 100, 800, 600}, {-835, 215, 470, 370}},  // centred on the owner
        {{-1300, 100, 400, 300}, {-1280, 65, 470, 370}},  // an owner partly off the monitor: kept on it
        {{-200, 800, 400, 300}, {-470, 614, 470, 370}},   // near the corner: moved in, never onto the primary
        {left_monitor, {-875, 307, 470, 370}},            // no owner shown: the work area itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centred_within({470, 370}, c.owner, left_monitor), c.expected) << c.owner.x << "," << c.owner.y;
    }
}

TEST(Layout, SourceWindowPlacesFollowTheDpiAndTheTexts) {
    // English at 96 DPI: the places the window was drawn with.
    source_placements p = place_source_controls(96, 90, {70, 60, 40});
    EXPECT_EQ(p.text, (placement{16, 16, 430, 110}));
    EXPECT_EQ(p.buttons[0], (placement{16, 150, 140, 30}));
    EXPECT_EQ(p.buttons[1], (placement{168, 150, 140, 30}));
    EXPECT_EQ(p.buttons[2], (placement{320, 150, 80, 30}));
    EXPECT_EQ(p.growth, (window_size{0, 0}));
    // At 144 DPI everything is half as large again.
    p = place_source_controls(144, 0, {0, 0, 0});
    EXPECT_EQ(p.text, (placement{24, 24, 645, 165}));
    EXPECT_EQ(p.buttons[2], (placement{480, 225, 120, 45}));
    // A longer explanation makes the window taller; longer captions, wider.
    p = place_source_controls(96, 150, {200, 200, 100});
    EXPECT_EQ(p.buttons[0], (placement{16, 190, 224, 30}));
    EXPECT_EQ(p.buttons[2].x + p.buttons[2].width, 16 + 224 + 12 + 224 + 12 + 124);
    EXPECT_EQ(p.growth, (window_size{612 - 446, 40}));
}

TEST(Layout, WhatTheSearchFoundFitsTheSourceWindowWithoutOverlap) {
    // The window is made to hold the English question at its DPI; whatever
    // is added must lie within that room and its growth, and touch nothing.
    const auto inside = [](const placement& p, const placement& room) {
        return p.x >= room.x && p.y >= room.y && p.x + p.width <= room.x + room.width &&
               p.y + p.height <= room.y + room.height;
    };
    const auto overlap = [](const placement& a, const placement& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    struct {
        const char* what;
        std::int32_t dpi, explanation_height;
        std::size_t found_lines;
        std::int32_t use_width, looked_height;
        placement first;  // the label, or the line saying where the search looked
        placement last;   // the list's button, or that line again
        std::int32_t buttons_y;
    } cases[] = {
        // At 96 DPI the places the window was drawn with.
        {"one found, 96", 96, 90, 1, 60, 0, {16, 130, 430, 18}, {16, 232, 200, 30}, 286},
        {"several found, 96", 96, 90, 5, 60, 0, {16, 130, 430, 18}, {16, 232, 200, 30}, 286},
        {"none found, 96", 96, 90, 0, 0, 30, {16, 186, 430, 48}, {16, 186, 430, 48}, 150},
        {"a long wrapped line, 96", 96, 90, 0, 0, 95, {16, 186, 430, 96}, {16, 186, 430, 96}, 150},
        {"one found, 144", 144, 0, 1, 0, 0, {24, 195, 645, 27}, {24, 348, 300, 45}, 429},
        {"several found, long caption, 144", 144, 200, 7, 700, 0, {24, 230, 645, 27}, {24, 383, 736, 45}, 464},
        {"none found, 144", 144, 0, 0, 0, 45, {24, 279, 645, 72}, {24, 279, 645, 72}, 225},
        {"a long wrapped line, 144", 144, 0, 0, 0, 200, {24, 279, 645, 202}, {24, 279, 645, 202}, 225},
    };
    for (const auto& c : cases) {
        const std::int32_t none[3] = {0, 0, 0};
        const source_placements english = place_source_controls(c.dpi, 0, none);
        const source_placements question = place_source_controls(c.dpi, c.explanation_height, none);
        const found_placements f = place_found_controls(c.dpi, question, c.found_lines, c.use_width, c.looked_height);
        const bool found = c.found_lines > 0;
        EXPECT_EQ(found ? f.label : f.looked, c.first) << c.what;
        EXPECT_EQ(found ? f.use_button : f.looked, c.last) << c.what;
        EXPECT_EQ(f.question.buttons[0].y, c.buttons_y) << c.what;
        const placement room{0, 0, english.text.x + english.text.width + f.question.growth.width,
                             english.buttons[0].y + english.buttons[0].height + f.question.growth.height};
        std::vector<placement> controls{f.question.text, f.question.buttons[0], f.question.buttons[1],
                                        f.question.buttons[2]};
        for (const placement& p : found ? std::vector{f.label, f.list, f.use_button} : std::vector{f.looked}) {
            controls.push_back(p);
        }
        for (std::size_t i = 0; i < controls.size(); ++i) {
            EXPECT_TRUE(inside(controls[i], room)) << c.what << ": control " << i;
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(overlap(controls[i], controls[j])) << c.what << ": controls " << i << " and " << j;
            }
        }
    }
}
