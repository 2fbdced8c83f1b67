#include "ui/source_dialog_win32.h"

#include <algorithm>
#include <string>

#include "common/file_io_win32.h"
#include "common/text.h"
#include "gamedata/source_search_parse.h"
#include "logging/log_sink.h"
#include "ui/accessibility_win32.h"
#include "ui/dpi_change_win32.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/dpi_win32.h"
#include "ui/source_dialog_pickers_win32.h"
#include "ui/text_extent_win32.h"
#include "ui/window_parts_win32.h"
#include "ui/work_area_win32.h"
#include "ui/source_found_win32.h"
#include "common/product_caption.h"
#include "lang/ui_text.h"

namespace {

bool g_class_registered = false;
// The installed copies the player chose in this session (the window's thread only).
std::vector<std::wstring> g_chosen_installed;

// What the window was opened with and what the player chose in it.
struct source_question {
    int choice = SOURCE_CHOICE_NONE;
    int found = -1;  // with IDC_SOURCE_USE_FOUND: the candidate taken
    const source_search* search = nullptr;
};

HINSTANCE module_instance() { return GetModuleHandleW(nullptr); }

bool register_source_choice_class() {
    if (g_class_registered) return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = source_choice_proc;
    wc.hInstance = module_instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = source_choice_class;
    g_class_registered = RegisterClassW(&wc) != 0;
    return g_class_registered;
}

source_question* choice_of(HWND window) {
    return reinterpret_cast<source_question*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The owner is enabled before the window goes, so that activation returns
// to it rather than to another program's window. The posted WM_NULL wakes
// the modal loop: a choice made by a sent message (a click sent by another
// program, a WM_CLOSE) would otherwise leave it waiting for the next input.
void end_choice(HWND window, int choice) {
    if (source_question* target = choice_of(window)) {
        target->choice = choice;
        if (choice == IDC_SOURCE_USE_FOUND) target->found = selected_found(window);
    }
    if (HWND owner = GetWindow(window, GW_OWNER)) EnableWindow(owner, TRUE);
    DestroyWindow(window);
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

// The places come from the layout, measured in the window's font: a longer
// explanation makes the window taller, longer captions make the buttons,
// and then the window, wider.
source_placements measure_and_place(HWND window, HFONT font, const std::wstring& text,
                                    const std::wstring* const (&captions)[3]) {
    const std::int32_t dpi = window_dpi(window);
    const std::int32_t widths[3] = {text_width_in_font(font, *captions[0]), text_width_in_font(font, *captions[1]),
                                    text_width_in_font(font, *captions[2])};
    return place_source_controls(dpi, wrapped_text_height(font, text, source_text_width(dpi)), widths);
}

// What the search found, measured in the same font: the list's button for
// its caption, or the line that says where the search looked as it wraps.
found_placements measure_and_place_found(HWND window, HFONT font, const source_search& search,
                                         const source_placements& question) {
    const std::int32_t dpi = window_dpi(window);
    if (!search.candidates.empty()) {
        return place_found_controls(dpi, question, search.candidates.size(),
                                    text_width_in_font(font, ui_text(text_id::source_use_found)), 0);
    }
    return place_found_controls(dpi, question, 0, 0,
                                wrapped_text_height(font, looked_line(search), source_text_width(dpi)));
}

// English fits the size the window was made with, before what the search found.
void grow_window(HWND window, window_size growth) {
    if (growth.width <= 0 && growth.height <= 0) return;
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + growth.width,
                 outer.bottom - outer.top + growth.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT on_create(HWND window, const CREATESTRUCTW* create) {
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    const HFONT font = text_font_for(window);
    const std::wstring& explanation = ui_text(text_id::source_explanation);
    const std::wstring* const captions[3] = {&ui_text(text_id::source_installed), &ui_text(text_id::source_gog),
                                             &ui_text(text_id::source_cancel)};
    const source_placements question = measure_and_place(window, font, explanation, captions);
    const source_search* search = choice_of(window) ? choice_of(window)->search : nullptr;
    const found_placements p =
        search ? measure_and_place_found(window, font, *search, question) : found_placements{question, {}, {}, {}, {}};
    // First in z-order, before the buttons: screen readers take it as the text of the window.
    create_control(window, 0, L"STATIC", explanation.c_str(), 0, 0, font, rect_of(p.question.text));
    // What the search found comes between the explanation and the buttons,
    // first in the order Tab visits them.
    const bool found = search && !search->candidates.empty();
    if (found) create_found_controls(window, *search, font, p);
    const int ids[3] = {IDC_SOURCE_INSTALLED, IDC_SOURCE_GOG, IDC_SOURCE_CANCEL};
    HWND installed = nullptr;
    for (int i = 0; i < 3; ++i) {
        HWND button = create_control(window, 0, L"BUTTON", captions[i]->c_str(), WS_TABSTOP, ids[i], font,
                                     rect_of(p.question.buttons[i]));
        if (i == 0) installed = button;
    }
    if (search && !found) create_found_controls(window, *search, font, p);
    if (found) installed = GetDlgItem(window, IDC_SOURCE_FOUND);
    grow_window(window, p.question.growth);
    // Read out with the window's name when it opens.
    set_accessible_description(window, explanation.c_str());
    if (installed) SetFocus(installed);
    return 0;
}

LRESULT on_command(HWND window, WPARAM wparam) {
    if (!choice_of(window)) return 0;
    switch (LOWORD(wparam)) {
    case IDC_SOURCE_INSTALLED:
        end_choice(window, IDC_SOURCE_INSTALLED);
        break;
    case IDC_SOURCE_GOG:
        end_choice(window, IDC_SOURCE_GOG);
        break;
    case IDC_SOURCE_USE_FOUND:
        if (selected_found(window) >= 0) end_choice(window, IDC_SOURCE_USE_FOUND);
        break;
    case IDC_SOURCE_FOUND:
        // A double click on a line takes it, as Enter does.
        if (HIWORD(wparam) == LBN_DBLCLK && selected_found(window) >= 0) end_choice(window, IDC_SOURCE_USE_FOUND);
        break;
    case IDC_SOURCE_CANCEL:
    case IDCANCEL:  // the Escape key, through the dialog navigation of the modal loop
        end_choice(window, SOURCE_CHOICE_NONE);
        break;
    default:
        break;
    }
    return 0;
}

// Enter presses the button that has the focus, as in a dialog; in the list
// of sources found it takes the selected one.
LRESULT on_get_def_id(HWND window) {
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != window) return 0;
    const int id = GetDlgCtrlID(focus);
    return MAKELRESULT(id == IDC_SOURCE_FOUND ? IDC_SOURCE_USE_FOUND : id, DC_HASDEFID);
}

LRESULT on_close(HWND window) {
    end_choice(window, SOURCE_CHOICE_NONE);
    return 0;
}

// Shows the window and runs its modal loop; the choice the user made.
int ask_for_source(HWND owner, source_question* question, bool* quit) {
    int& choice = question->choice;
    choice = SOURCE_CHOICE_NONE;
    HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME, source_choice_class, launcher_caption,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                                  scale_for_dpi(owner, 470), scale_for_dpi(owner, 230),
                                  owner, nullptr, module_instance(), question);
    if (!window) return SOURCE_CHOICE_NONE;
    // A modal window in the corner of the screen is easily missed.
    centre_on_owner(window, owner);
    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    // The quit belongs to the launcher's own loop, which must still end.
    if (!run_modal_loop(window)) *quit = true;
    // Left early: the window must not outlive the question, nor write its
    // choice afterwards.
    if (IsWindow(window)) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        choice = SOURCE_CHOICE_NONE;
    }
    if (owner) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    return choice;
}

bool choose_setup_program(HWND owner, game_data_source* chosen) {
    std::wstring path;
    if (!current_source_pickers().pick_setup_program(owner, &path)) return false;
    // A part of a multi-part setup stands for its setup program, which innoextract is given.
    const std::wstring setup = setup_of_part(path);
    if (!setup.empty() && is_file(setup)) path = setup;
    chosen->installer = cut_text(path, path_capacity);
    return true;
}

// Takes a game root as well as the folder below it that holds the data
// (app, game or gamefiles\app). A folder without it is named at once, and
// the picker opens again until the player picks one or cancels.
bool choose_installed_game(HWND owner, game_data_source* chosen) {
    for (;;) {
        std::wstring folder;
        if (!current_source_pickers().pick_installed_folder(owner, &folder)) return false;
        folder = cut_text(folder, path_capacity);
        std::wstring data_folder;
        if (find_game_data_folder(folder, &data_folder)) {
            chosen->installed_app = cut_text(data_folder, path_capacity);
            return true;
        }
        const std::wstring text = ui_format(text_id::source_no_game_data, {trim_folder(folder)});
        log_line(no_game_data_sentence(folder));
        MessageBoxW(owner, text.c_str(), launcher_caption, MB_ICONERROR);
    }
}

// The candidate the player took from the list.
bool take_found(const source_search& search, int index, game_data_source* chosen) {
    if (index < 0 || static_cast<std::size_t>(index) >= search.candidates.size()) return false;
    const source_candidate& candidate = search.candidates[static_cast<std::size_t>(index)];
    log_line(L"Using " + describe_candidate(candidate) + L".");
    if (candidate.kind == candidate_kind::installed) {
        chosen->installed_app = cut_text(candidate.path, path_capacity);
    } else {
        chosen->installer = cut_text(candidate.path, path_capacity);
        // The launch reads the headers from what the search listed.
        chosen->searched_listing = candidate.listing;
    }
    return true;
}

}  // namespace

bool ensure_game_data_source(HWND owner, const launcher_state& launcher, game_data_source* chosen,
                             search_told on_search, void* context) {
    *chosen = game_data_source{};
    if (is_file(launcher.paths.gamedata_path)) return true;
    bool quit = false;
    if (on_search) on_search(context, true);
    const source_search found = search_while_painting(launcher.paths, &quit);
    if (on_search) on_search(context, false);
    // Stopped (a close, the end of the session): no window opens after it.
    if (quit || found.stopped) return false;
    return ask_game_data_source(owner, chosen, &found);
}

bool ask_game_data_source(HWND owner, game_data_source* chosen, const source_search* found) {
    if (!register_source_choice_class()) return false;
    bool quit = false;
    source_question question;
    question.search = found;
    const int choice = ask_for_source(owner, &question, &quit);
    if (quit) return false;
    bool taken = false;
    if (choice == IDC_SOURCE_USE_FOUND && found) taken = take_found(*found, question.found, chosen);
    if (choice == IDC_SOURCE_GOG) taken = choose_setup_program(owner, chosen);
    if (choice == IDC_SOURCE_INSTALLED) taken = choose_installed_game(owner, chosen);
    if (taken && !chosen->installed_app.empty()) g_chosen_installed.push_back(chosen->installed_app);
    return taken;
}

bool chosen_in_this_session(const std::wstring& installed_app) {
    return std::any_of(g_chosen_installed.begin(), g_chosen_installed.end(),
                       [&](const std::wstring& chosen) { return str_equal_nocase(chosen, installed_app); });
}

LRESULT CALLBACK source_choice_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return on_create(window, reinterpret_cast<const CREATESTRUCTW*>(lparam));
    case WM_COMMAND:
        return on_command(window, wparam);
    case WM_CLOSE:
        return on_close(window);
    case DM_GETDEFID:
        return on_get_def_id(window);
    case WM_DESTROY:
        clear_accessible_annotations(window);
        return 0;
    case WM_DPICHANGED:
        return on_fixed_layout_dpi_changed(window, wparam, lparam);
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
