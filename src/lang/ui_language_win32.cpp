/*
 * Picks the window's language from the setting and the Windows display language, and words system
 * errors for the player. Deciding is kept apart from switching: find_window_language changes
 * nothing, while use_window_language also replaces the shared text table.
 */
#include "lang/ui_language_win32.h"

#include <windows.h>

#include "common/system_message_win32.h"
#include "lang/language_choice.h"
#include "lang/ui_text.h"

std::wstring user_ui_language_tag() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    // LCIDToLocaleName takes a locale, not a bare language id, so the default sort order is added.
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
    return name;
}

window_language find_window_language(std::wstring_view setting) {
    const std::wstring user = user_ui_language_tag();
    window_language found;
    found.code = choose_language(setting, user, ui_languages());
    // Widens the code unit by unit, which is right only while codes are ASCII.
    found.log_line = L"Window language: " + std::wstring(found.code.begin(), found.code.end()) + L" (setting \"" +
                     std::wstring(setting) + L"\", Windows " + (user.empty() ? L"unknown" : user) + L").";
    return found;
}

std::wstring use_window_language(std::wstring_view setting) {
    window_language found = find_window_language(setting);
    use_ui_language(found.code);
    return std::move(found.log_line);
}

std::wstring system_error_text(unsigned long code) {
    const std::wstring said = system_message(static_cast<DWORD>(code));
    return said.empty() ? ui_format(text_id::main_windows_error, {std::to_wstring(code)}) : said;
}
