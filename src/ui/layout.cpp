/*
 * Works out rectangles from a size in pixels, a DPI and measured text sizes, keeping no state
 * between calls. Fixed lengths are written for 96 DPI and pass through scale_length, while
 * measured texts are already in pixels and must not be scaled again. Results feed one another: the
 * width from panel_client_width_needed is what place_panel_rows needs to keep its rows whole, and
 * place_found_controls rearranges what place_source_controls returned. The last functions keep
 * scroll offsets and whole windows within their bounds.
 */
#include "ui/layout.h"

#include <algorithm>

std::int32_t scale_length(std::int32_t length, std::int32_t dpi) {
    // Widened before the multiplication, so a large length times the DPI cannot overflow 32 bits.
    const std::int64_t product = static_cast<std::int64_t>(length) * dpi;
    // Half the divisor is added to the magnitude, because integer division cuts towards zero: 10
    // at 120 DPI gives 1200, then 1248 / 96 = 13 for the exact 12.5, and -10 gives -13.
    const std::int64_t magnitude = (product < 0 ? -product : product) + 48;
    const std::int64_t rounded = magnitude / 96;
    return static_cast<std::int32_t>(product < 0 ? -rounded : rounded);
}

layout_metrics layout_metrics_for_dpi(std::int32_t dpi) {
    // Each length is rounded by itself, so a sum of scaled lengths can differ from the scaled sum:
    // at 120 DPI two tens give 26, but a twenty gives 25.
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    layout_metrics m;
    m.margin = s(12);
    m.gap = s(10);
    m.bar_height = s(44);
    m.button_width = s(110);
    m.button_height = s(28);
    m.min_width = s(760);
    m.min_height = s(520);
    m.label_width = s(180);
    m.check_row_height = s(24);
    m.edit_row_height = s(28);
    m.row_gap = s(8);
    return m;
}

// The minimum comes already scaled; only the 24 is scaled here. At 96 DPI with a minimum of 110, a
// caption of 80 keeps 110 and one of 100 gives 124.
std::int32_t button_width_for(std::int32_t minimum, std::int32_t text_width, std::int32_t dpi) {
    // The themed button's frame and focus rectangle take about 12 pixels a side at 96 DPI.
    return text_width > 0 ? std::max(minimum, text_width + scale_length(24, dpi)) : minimum;
}

main_placements place_main_controls(std::int32_t w, std::int32_t h, std::int32_t dpi, const bar_text_widths& text,
                                    std::int32_t panel_min_width) {
    const layout_metrics m = layout_metrics_for_dpi(dpi);
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    const std::int32_t inner_width = w - 2 * m.margin;
    // The bar's height includes the gap above its buttons, so only the margins and the bar are
    // taken off here.
    const std::int32_t content_height = h - 2 * m.margin - m.bar_height;

    // The panel takes 42% within bounds, but the log view always keeps a strip.
    // Stored as a double before the cut: the shipped i686 build computes in the
    // x87's 80-bit registers, where 1200 x 0.42 stays just below 504 and was cut to 503.
    volatile double share = static_cast<double>(inner_width) * 0.42;
    std::int32_t panel_width = static_cast<std::int32_t>(share);
    // These bounds are scaled but the 42% share is not, so at a higher DPI the same client width
    // reaches the lower bound sooner.
    if (panel_width < s(280)) panel_width = s(280);
    if (panel_width > s(520)) panel_width = s(520);
    // A longer language's rows widen the panel, still short of the log's strip.
    if (panel_width < panel_min_width) panel_width = panel_min_width;
    // Comes last so that it overrides both the lower bound and panel_min_width. The gap is taken
    // out of the 200 kept here, which leaves the log view 190 pixels at 96 DPI.
    if (inner_width - s(200) < panel_width) panel_width = inner_width - s(200);

    main_placements p;
    p.settings_panel = {m.margin, m.margin, panel_width, content_height};
    p.log_view = {m.margin + panel_width + m.gap, m.margin, inner_width - panel_width - m.gap, content_height};
    // Centres the buttons in what the bar has left below its gap: at 96 DPI and a height of 520,
    // 12 + 452 + 10 + (44 - 10 - 28) / 2 = 477.
    const std::int32_t bar_y = m.margin + content_height + m.gap + (m.bar_height - m.gap - m.button_height) / 2;
    const std::int32_t launch_width = button_width_for(m.button_width, text.launch, dpi);
    const std::int32_t save_width = button_width_for(m.button_width, text.save, dpi);
    const std::int32_t report_width = button_width_for(m.button_width, text.report, dpi);
    // The buttons are placed from the right edge leftwards, each from the x of the one before, so
    // a wider caption pushes the rest left and shortens the status line. At 96 DPI and a width of
    // 760 with no captions measured, the x values are 638, 500, 382 and 264.
    const std::int32_t launch_x = w - m.margin - launch_width;
    // Verify sits between Save and Launch, where Tab visits it; its caption is longer.
    const std::int32_t verify_width = button_width_for(s(130), text.verify, dpi);
    const std::int32_t verify_x = launch_x - s(8) - verify_width;
    const std::int32_t save_x = verify_x - s(8) - save_width;
    // Save report, a command for when something went wrong, comes first of the buttons.
    const std::int32_t report_x = save_x - s(8) - report_width;
    p.launch_button = {launch_x, bar_y, launch_width, m.button_height};
    p.verify_button = {verify_x, bar_y, verify_width, m.button_height};
    p.save_button = {save_x, bar_y, save_width, m.button_height};
    p.report_button = {report_x, bar_y, report_width, m.button_height};
    // The status line takes what is left of the buttons, 242 pixels in that example; the floor
    // keeps its width positive in a narrow window.
    p.status_label = {m.margin, bar_y, std::max<std::int32_t>(report_x - m.margin - s(10), 50), m.button_height};
    return p;
}

namespace {

// The panel's columns: captions, inputs, then the resets at the right.
struct panel_columns {
    std::int32_t pad = 0;
    std::int32_t gap = 0;  // between a caption and its input
    std::int32_t reset_gap = 0;
    std::int32_t reset_width = 0;
    std::int32_t min_input_width = 0;
    // The caption column gives way down to this; never below the widest caption.
    std::int32_t narrowest_label = 0;
    // The inputs keep this before the captions give way: the resolution list's entries whole.
    std::int32_t wanted_input = 0;
};

panel_columns panel_columns_for(std::int32_t dpi, const panel_text_widths& text) {
    const layout_metrics m = layout_metrics_for_dpi(dpi);
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    panel_columns c;
    c.pad = s(10);
    c.gap = s(8);
    c.reset_gap = s(6);
    // A smaller margin than the bar's buttons: the resets' column takes room from the inputs.
    c.reset_width = text.reset > 0 ? std::max(s(44), text.reset + s(12)) : s(44);
    c.min_input_width = s(80);
    // The cap at label_width keeps this at or below the upper bound of the std::clamp in
    // place_panel_rows, which needs its bounds in order. At 96 DPI a widest caption of 120 gives
    // 120, one of 60 gives 90 and one of 300 gives 180.
    c.narrowest_label = std::max(m.label_width / 2, std::min(text.caption, m.label_width));
    c.wanted_input = std::max(c.min_input_width, text.choice);
    return c;
}

}  // namespace

// Adds up the same columns that place_panel_rows lays out, so the two must change together. At 96
// DPI with nothing measured: 20 + 90 + 8 + 80 + 6 + 44 = 248.
std::int32_t panel_client_width_needed(std::int32_t dpi, const panel_text_widths& text) {
    const panel_columns c = panel_columns_for(dpi, text);
    return 2 * c.pad + c.narrowest_label + c.gap + c.wanted_input + c.reset_gap + c.reset_width;
}

panel_placements place_panel_rows(std::int32_t panel_client_width, std::int32_t dpi,
                                  const std::vector<panel_row_kind>& rows, std::int32_t scroll_offset,
                                  const panel_text_widths& text) {
    const layout_metrics m = layout_metrics_for_dpi(dpi);
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    const panel_columns c = panel_columns_for(dpi, text);
    const std::int32_t pad = c.pad;
    const std::int32_t label_height = s(18);
    const std::int32_t reset_width = c.reset_width;
    const std::int32_t reset_gap = c.reset_gap;
    // In a narrow panel the caption column gives way first, down to half its
    // width (never cutting a caption), so that the inputs and their resets
    // still fit; the main layout widens the panel to hold what this keeps.
    const std::int32_t label_width = std::clamp(
        panel_client_width - 2 * pad - c.gap - c.wanted_input - reset_gap - reset_width, c.narrowest_label,
        m.label_width);
    const std::int32_t input_x = pad + label_width + c.gap;
    // The input gets what the other columns leave. At 96 DPI with nothing measured, a panel of 248
    // to 338 pixels widens only the captions, from 90 to 180, and beyond that the inputs grow.
    // Below 248 the floor holds and the row runs past the panel's right edge.
    const std::int32_t input_width =
        std::max(panel_client_width - input_x - pad - reset_gap - reset_width, c.min_input_width);
    const std::int32_t reset_x = input_x + input_width + reset_gap;
    // The box is drawn at the right end of the control, 13 pixels at 96 DPI.
    const std::int32_t check_width = input_x - pad + s(13);

    panel_placements p;
    // y counts in unscrolled content coordinates; the offset is subtracted only in the placements,
    // so content_height does not depend on the scroll position.
    std::int32_t y = s(10);
    p.resolution_label = {pad, y + (m.edit_row_height - label_height) / 2 - scroll_offset, label_width, label_height};
    // The 200 is the drop-down's height; y advances by the edit row's height instead, so the next
    // row starts right below the closed list.
    p.resolution_combo = {input_x, y - scroll_offset, input_width, s(200)};
    p.resolution_reset = {reset_x, y - scroll_offset, reset_width, m.edit_row_height};
    y += m.edit_row_height + m.row_gap;

    p.rows.reserve(rows.size());
    for (panel_row_kind kind : rows) {
        const bool check = kind == panel_row_kind::check;
        const std::int32_t row_height = check ? m.check_row_height : m.edit_row_height;
        panel_row_placement r;
        if (check) {
            // Starting at pad with this width, the control ends 13 scaled pixels past input_x,
            // which puts its box in the input column.
            r.input = {pad, y - scroll_offset, check_width, row_height};
        } else {
            r.label = {pad, y + (row_height - label_height) / 2 - scroll_offset, label_width, label_height};
            const bool list = kind == panel_row_kind::list;
            r.input = {input_x, y - scroll_offset, input_width, list ? s(200) : row_height};
        }
        r.reset = {reset_x, y - scroll_offset, reset_width, row_height};
        p.rows.push_back(r);
        y += row_height + m.row_gap;
    }
    // With a single check row at 96 DPI this is 10 + 28 + 8 + 24 + 8 = 78.
    p.content_height = y;
    return p;
}

std::int32_t source_text_width(std::int32_t dpi) { return scale_length(430, dpi); }

source_placements place_source_controls(std::int32_t dpi, std::int32_t text_height,
                                        const std::int32_t (&caption_widths)[3]) {
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    const std::int32_t height = std::max(s(110), text_height);
    source_placements p;
    p.text = {s(16), s(16), source_text_width(dpi), height};
    const std::int32_t top = p.text.y + height + s(24);
    const std::int32_t minimum[3] = {s(140), s(140), s(80)};
    std::int32_t x = s(16);
    for (int i = 0; i < 3; ++i) {
        const std::int32_t width = button_width_for(minimum[i], caption_widths[i], dpi);
        p.buttons[i] = {x, top, width, s(30)};
        x += width + s(12);
    }
    const std::int32_t buttons_right = p.buttons[2].x + p.buttons[2].width;
    // Growth is measured against the explanation's right edge and its least height. At 96 DPI
    // captions of 200, 180 and 80 make buttons of 224, 204 and 104 that end at 572, which is 126
    // past the text's 446.
    p.growth = {std::max(buttons_right - (p.text.x + p.text.width), 0), height - s(110)};
    return p;
}

found_placements place_found_controls(std::int32_t dpi, const source_placements& question, std::size_t found_lines,
                                      std::int32_t use_caption_width, std::int32_t looked_text_height) {
    const auto s = [dpi](std::int32_t length) { return scale_length(length, dpi); };
    found_placements p;
    // Works on a copy: the button positions read from question below stay the original ones while
    // the copy's are moved.
    p.question = question;
    const placement& text = question.text;
    if (found_lines == 0) {
        const placement& button = question.buttons[0];
        const std::int32_t height = std::max(s(48), looked_text_height + s(1));
        p.looked = {text.x, button.y + button.height + s(6), text.width, height};
        // The 8 covers the gap of 6 above the line and leaves a little room under it.
        p.question.growth.height += height + s(8);
        return p;
    }
    const std::int32_t top = text.y + text.height + s(4);
    p.label = {text.x, top, text.width, s(18)};
    p.list = {text.x, top + s(20), text.width, s(76)};
    p.use_button = {text.x, top + s(102), button_width_for(s(200), use_caption_width, dpi), s(30)};
    // Keeps the explanation's distance of 24 between the use button and the row below. With the
    // least text height at 96 DPI the use button ends at 262 and the row was at 150, so it moves
    // by 136. One shift serves all three buttons because they share the same y.
    const std::int32_t shift = p.use_button.y + p.use_button.height + s(24) - question.buttons[0].y;
    for (placement& button : p.question.buttons) button.y += shift;
    p.question.growth.height += shift;
    // The use button and the question's row lie one above the other, so the window needs the
    // larger of the two overhangs, not their sum.
    p.question.growth.width =
        std::max(p.question.growth.width, p.use_button.x + p.use_button.width - (text.x + text.width));
    return p;
}

std::int32_t clamp_scroll_offset(std::int32_t offset, std::int32_t content_height, std::int32_t page_height) {
    // A negative page height counts as 0, and the outer max keeps the range from turning negative,
    // which std::clamp could not take. Content of 600 in a page of 200 allows offsets up to 400.
    const std::int32_t most = std::max<std::int32_t>(content_height - std::max<std::int32_t>(page_height, 0), 0);
    return std::clamp<std::int32_t>(offset, 0, most);
}

std::int32_t scroll_offset_to_reveal(std::int32_t offset, std::int32_t page_height, std::int32_t top,
                                     std::int32_t bottom) {
    if (top < offset) return top;
    // With a page of 100 at offset 50, the band 180..210 gives 110, which puts its end at the
    // page's end; the band 180..400 gives 180, its top. The result is not limited to the content's
    // range, which is clamp_scroll_offset's part.
    if (bottom > offset + page_height) return std::min(top, bottom - page_height);
    return offset;
}

window_size min_size_within(window_size minimum, window_size work_area) {
    return {std::min(minimum.width, work_area.width), std::min(minimum.height, work_area.height)};
}

placement centred_within(window_size window, placement around, placement work_area) {
    // A window larger than around gets a negative half-difference and overhangs it on both sides,
    // until fit_within moves it into the work area.
    const placement centred{around.x + (around.width - window.width) / 2, around.y + (around.height - window.height) / 2,
                            window.width, window.height};
    return fit_within(centred, work_area);
}

placement fit_within(placement window, placement work_area) {
    placement fitted = window;
    fitted.width = std::min(window.width, work_area.width);
    fitted.height = std::min(window.height, work_area.height);
    // Uses the width already cut above, so the upper bound cannot fall below work_area.x. In a
    // work area from -1920 to 0, a window 800 wide at x = -100 moves to -800.
    fitted.x = std::clamp(window.x, work_area.x, work_area.x + work_area.width - fitted.width);
    fitted.y = std::clamp(window.y, work_area.y, work_area.y + work_area.height - fitted.height);
    return fitted;
}
