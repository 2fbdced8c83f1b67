#include "ui/row_kinds_win32.h"

#include <iterator>

#include "config/env_values.h"
#include "ui/fonts_win32.h"
#include "ui/window_parts_win32.h"

namespace {

// A button shows "&" as a mnemonic; a caption shows as written.
std::wstring button_text(const std::wstring& caption) {
    std::wstring text;
    for (wchar_t c : caption) {
        if (c == L'&') text += L'&';
        text += c;
    }
    return text;
}

// The check box carries the caption on the left of its box, where the other
// rows show theirs: a box without text has no name for screen readers and
// nowhere to draw its focus. BS_NOTIFY tells the panel when it gains focus.
HWND create_check(HWND panel, const env_spec& var, const std::wstring& caption, int id) {
    HWND box = create_control(panel, 0, L"BUTTON", button_text(caption).c_str(),
                              WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_NOTIFY, id, text_font_for(panel));
    if (box) SendMessageW(box, BM_SETCHECK, env_value_checked(var, var.value) ? BST_CHECKED : BST_UNCHECKED, 0);
    return box;
}

std::wstring read_check(HWND input, const env_spec& var) {
    return SendMessageW(input, BM_GETCHECK, 0, 0) == BST_CHECKED ? var.true_value : var.false_value;
}

void show_check(HWND input, const env_spec& var, const std::wstring& value) {
    SendMessageW(input, BM_SETCHECK, env_value_checked(var, value) ? BST_CHECKED : BST_UNCHECKED, 0);
}

HWND create_edit(HWND panel, const env_spec& var, const std::wstring&, int id) {
    HWND edit = create_control(panel, WS_EX_CLIENTEDGE, L"EDIT", var.value.c_str(),
                               WS_TABSTOP | ES_AUTOHSCROLL | (var.secret ? ES_PASSWORD : 0), id, text_font_for(panel));
    if (edit && var.maxlen > 0) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(var.maxlen), 0);
    return edit;
}

std::wstring read_edit(HWND input, const env_spec&) { return control_text(input); }

void show_edit(HWND input, const env_spec&, const std::wstring& value) { SetWindowTextW(input, value.c_str()); }

void show_list(HWND input, const env_spec& var, const std::wstring& value);

// The words as the settings file lists them: they are what the game reads.
HWND create_list(HWND panel, const env_spec& var, const std::wstring&, int id) {
    HWND list = create_control(panel, WS_EX_CLIENTEDGE, L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                               id, text_font_for(panel));
    if (!list) return nullptr;
    for (const std::wstring& word : var.choices) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(word.c_str()));
    }
    show_list(list, var, var.value);
    return list;
}

std::wstring read_list(HWND input, const env_spec& var) {
    const LRESULT index = SendMessageW(input, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= var.choices.size()) return L"";
    return var.choices[static_cast<std::size_t>(index)];
}

void show_list(HWND input, const env_spec& var, const std::wstring& value) {
    const std::wstring word = normalise_env_value(var, value);
    for (std::size_t i = 0; i < var.choices.size(); ++i) {
        if (var.choices[i] == word) {
            SendMessageW(input, CB_SETCURSEL, i, 0);
            return;
        }
    }
}

// Numbers and text alike are typed into an edit box.
const row_kind edit_row{panel_row_kind::edit, false, create_edit, read_edit, show_edit, EN_CHANGE, EN_SETFOCUS,
                        EN_KILLFOCUS};

// In env_type order.
const row_kind kinds[] = {
    {panel_row_kind::check, true, create_check, read_check, show_check, BN_CLICKED, BN_SETFOCUS, BN_KILLFOCUS},
    edit_row,  // int
    edit_row,  // float
    edit_row,  // string
    {panel_row_kind::list, false, create_list, read_list, show_list, CBN_SELCHANGE, CBN_SETFOCUS, CBN_KILLFOCUS},
};
static_assert(std::size(kinds) == env_choice + 1, "a row kind for every env_type");

}  // namespace

const row_kind& row_kind_of(const env_spec& var) {
    const auto type = static_cast<std::size_t>(var.type);
    return type < std::size(kinds) ? kinds[type] : kinds[env_string];
}
