/*
 * Shows start-up failures in boxes without an owner window, setting the language before looking
 * the text up.
 */
#include "app/startup_error_win32.h"

#include "lang/ui_language_win32.h"

void show_startup_error(const wchar_t* message) { MessageBoxW(nullptr, message, launcher_caption, MB_ICONERROR); }

void show_early_error(text_id message) {
    use_window_language(L"auto");
    show_startup_error(ui_text(message).c_str());
}

std::wstring unwritable_folder_message(const std::wstring& folder, DWORD error) {
    return ui_format(text_id::start_unwritable_folder, {folder, system_error_text(error)});
}

void show_unwritable_folder(const std::wstring& folder, DWORD error) {
    use_window_language(L"auto");
    // The temporary string lives until the full expression ends, after the box closes, so the
    // pointer stays valid.
    show_startup_error(unwritable_folder_message(folder, error).c_str());
}
