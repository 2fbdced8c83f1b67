#pragma once
// The settings panel's controls per kind of row, in one table: how the input
// is made, read and set, which notifications say it changed or gained or
// lost the focus, and what the layout gives it. The panel, the layout, the
// resets and the read-back ask this table and nothing else. A new kind is
// one entry here and one of config/env_values.
#include <windows.h>

#include <string>

#include "config/env_schema.h"
#include "ui/layout.h"

struct row_kind {
    panel_row_kind layout;
    // The input shows its own caption (a check box's text), and the row has no label.
    bool own_caption;
    HWND (*create)(HWND panel, const env_spec& var, const std::wstring& caption, int id);
    // What the input shows, as the text config's value rules read.
    std::wstring (*read)(HWND input, const env_spec& var);
    // Shows a value in the input.
    void (*show)(HWND input, const env_spec& var, const std::wstring& value);
    int changed;
    int focus_gained;
    int focus_lost;
};

const row_kind& row_kind_of(const env_spec& var);
