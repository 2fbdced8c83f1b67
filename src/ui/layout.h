#pragma once
// Where the main window's controls go, from the client size and lengths given
// for 96 DPI. Pure arithmetic, so the rules can be checked against worked
// values without a window; the window side only measures and moves.
#include <cstddef>
#include <cstdint>
#include <vector>

struct layout_metrics {
    std::int32_t margin = 0;
    std::int32_t gap = 0;
    std::int32_t bar_height = 0;
    std::int32_t button_width = 0;
    std::int32_t button_height = 0;
    std::int32_t min_width = 0;
    std::int32_t min_height = 0;
    std::int32_t label_width = 0;
    std::int32_t check_row_height = 0;
    std::int32_t edit_row_height = 0;
    std::int32_t row_gap = 0;
};

// length x dpi / 96, rounded to the nearest integer with halves away from
// zero, as MulDiv does.
std::int32_t scale_length(std::int32_t length, std::int32_t dpi);
layout_metrics layout_metrics_for_dpi(std::int32_t dpi);

// A control's rectangle as MoveWindow takes it. Sizes may come out negative
// for a tiny or minimised window; the window side treats them as empty.
struct placement {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const placement&) const = default;
};

struct main_placements {
    placement settings_panel;
    placement log_view;
    placement launch_button;
    placement save_button;
    placement verify_button;
    placement report_button;
    placement status_label;
};

// How wide the buttons' captions are drawn, in pixels at the layout's DPI
// (0: not measured). A button is at least its 96-DPI width scaled, and wider
// when its caption needs it: a German or Russian caption is up to 40 % longer.
struct bar_text_widths {
    std::int32_t launch = 0;  // the wider of its two faces, Launch and Cancel
    std::int32_t save = 0;
    std::int32_t verify = 0;
    std::int32_t report = 0;
};
// A button's width for a caption drawn text_width pixels wide.
std::int32_t button_width_for(std::int32_t minimum, std::int32_t text_width, std::int32_t dpi);

// panel_min_width: the panel's outer width that holds its rows whole (0: no
// such need); the panel grows to it before the share the log view keeps.
main_placements place_main_controls(std::int32_t client_width, std::int32_t client_height, std::int32_t dpi,
                                    const bar_text_widths& text = {}, std::int32_t panel_min_width = 0);

// One row of the settings panel below the resolution row: check boxes are
// shorter than edit boxes; a drop-down list is as high as an edit box, and
// its placement's height is its drop-down's, as the resolution list's is.
enum class panel_row_kind { check, edit, list };

// Every row ends with its reset button, in one column at the panel's right;
// a narrow panel narrows the caption column before the inputs.
// A check box carries its own caption on the left of its box, so it spans
// the caption column and puts the box where the other rows' inputs start;
// its label placement is empty.
struct panel_row_placement {
    placement label;
    placement input;
    placement reset;
};

struct panel_placements {
    placement resolution_label;
    placement resolution_combo;  // its height is the drop-down's
    placement resolution_reset;
    std::vector<panel_row_placement> rows;
    // Height of everything the rows need, top inset and last row's gap
    // included; the panel scrolls when its client area is lower than this.
    std::int32_t content_height = 0;
};

// How wide the panel's own texts are drawn, in pixels at the layout's DPI
// (0: not measured).
struct panel_text_widths {
    std::int32_t reset = 0;    // the resets' caption; every reset says the same word
    std::int32_t caption = 0;  // the widest caption of a row
    // The resolution list's widest entry with the list's frame and arrow: the
    // list shows the chosen entry cut when it is narrower.
    std::int32_t choice = 0;
};

// Rows in the panel's client coordinates, moved up by scroll_offset pixels.
// At offset 0 every row is exactly where the unscrolled panel puts it.
panel_placements place_panel_rows(std::int32_t panel_client_width, std::int32_t dpi,
                                  const std::vector<panel_row_kind>& rows, std::int32_t scroll_offset,
                                  const panel_text_widths& text = {});
// The panel's client width at which every row is whole with the caption
// column at its narrowest: the main layout widens the panel to it.
std::int32_t panel_client_width_needed(std::int32_t dpi, const panel_text_widths& text);

// The scroll position kept within 0 .. content - page (0 when all fits).
std::int32_t clamp_scroll_offset(std::int32_t offset, std::int32_t content_height, std::int32_t page_height);
// The smallest change of offset that shows the band top..bottom (content
// coordinates) in a page of page_height; a band taller than the page shows its top.
std::int32_t scroll_offset_to_reveal(std::int32_t offset, std::int32_t page_height, std::int32_t top,
                                     std::int32_t bottom);

// The window within the work area of its monitor (the screen less the
// taskbar), in screen pixels: a small screen at a high DPI, such as
// 1280 by 800 at 150 %, is smaller than the window's minimum.
struct window_size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const window_size&) const = default;
};
// The smallest size the user may drag the window to: the layout's minimum,
// cut to the work area, so that the whole window can always be seen.
window_size min_size_within(window_size minimum, window_size work_area);
// The window's rectangle cut to the work area's size and moved into it; a
// rectangle that fits stays where it is.
placement fit_within(placement window, placement work_area);
// A window of that size centred on around (its owner, or the work area
// itself), then fitted within the work area of around's monitor, which may
// lie left of or above the primary monitor (negative coordinates).
placement centred_within(window_size window, placement around, placement work_area);

// The source window's controls (the game data's question), from lengths
// given for 96 DPI and for English: the explanation, as tall as it is drawn
// wrapped at source_text_width (never lower than 110 scaled), then its three
// buttons in a row, each at least its 96-DPI width and wider for its caption
// (Installed files, GOG setup, Cancel). growth: how much more room than
// English needs the window must give.
struct source_placements {
    placement text;
    placement buttons[3];
    window_size growth;
};
std::int32_t source_text_width(std::int32_t dpi);
source_placements place_source_controls(std::int32_t dpi, std::int32_t text_height,
                                        const std::int32_t (&caption_widths)[3]);

// What the search for the game's data found, added to the question's places.
// Sources found: their label, the list (it scrolls, so one line or many take
// the same room) and its button, between the explanation and the question's
// buttons, which move down below them. None: the line that says where the
// search looked, below the buttons, as tall as it is drawn wrapped at
// source_text_width (looked_text_height), never lower than 48 scaled.
// question.growth then includes that room: the window is made for the
// question alone. The placements it does not use are empty.
struct found_placements {
    source_placements question;
    placement label;
    placement list;
    placement use_button;
    placement looked;
};
found_placements place_found_controls(std::int32_t dpi, const source_placements& question, std::size_t found_lines,
                                      std::int32_t use_caption_width, std::int32_t looked_text_height);
