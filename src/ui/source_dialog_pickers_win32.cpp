#include "ui/source_dialog_pickers_win32.h"

#include <commdlg.h>
#include <ole2.h>
#include <shlobj.h>

#include "common/com_calls_win32.h"
#include "common/scope_guard.h"
#include "common/system_library_win32.h"
#include "common/text.h"
#include "lang/ui_text.h"

namespace {

constexpr source_pickers system_pickers{show_setup_program_picker, show_installed_folder_picker};
source_pickers g_pickers = system_pickers;

// The filter's names are the player's; the patterns stay.
std::wstring setup_filter() {
    std::wstring filter = ui_text(text_id::source_setup_filter) + L'\0' + L"setup_qor*.exe" + L'\0';
    filter += ui_text(text_id::source_exe_filter) + L'\0' + L"*.exe" + L'\0';
    filter += ui_text(text_id::source_all_filter) + L'\0' + L"*.*" + L'\0';
    return filter;
}

}  // namespace

const source_pickers& current_source_pickers() { return g_pickers; }

void set_source_pickers(const source_pickers* pickers) { g_pickers = pickers ? *pickers : system_pickers; }

bool show_setup_program_picker(HWND owner, std::wstring* path) {
    wchar_t file[path_capacity] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    const std::wstring filter = setup_filter();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = path_capacity;
    dialog.lpstrTitle = ui_text(text_id::source_setup_title).c_str();
    // The launcher's current folder stays its own: a picked folder would
    // otherwise stay in use, and could not be deleted, while it runs.
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    // Looked up when the picker opens: linking the common dialogs would load
    // them, and what they pull in, at every start.
    const auto open_file_name = system_function<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (!open_file_name || !open_file_name(&dialog)) return false;
    *path = cut_text(file, path_capacity);
    return true;
}

bool show_installed_folder_picker(HWND owner, std::wstring* path) {
    // The new-style picker needs OLE on this thread; the launcher does not
    // otherwise start it.
    const HRESULT ole = ole_initialize();
    auto end_ole = make_scope_guard([ole] {
        if (SUCCEEDED(ole)) ole_uninitialize();
    });
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = ui_text(text_id::source_folder_title).c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    // Looked up when the picker opens, as the common dialogs are.
    const auto browse_for_folder = system_function<decltype(&SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
    const auto path_from_item =
        system_function<decltype(&SHGetPathFromIDListW)>(L"shell32.dll", "SHGetPathFromIDListW");
    if (!browse_for_folder || !path_from_item) return false;
    PIDLIST_ABSOLUTE item = browse_for_folder(&browse);
    if (!item) return false;
    auto free_item = make_scope_guard([item] { com_task_mem_free(item); });
    wchar_t folder[path_capacity] = {};
    if (!path_from_item(item, folder)) return false;
    *path = cut_text(folder, path_capacity);
    return true;
}
