/*
 * Picks the window's language from the setting and the user's Windows display language, puts it
 * into use and returns the log line about it.
 */
#include "ui/ui_language_win32.h"

#include <windows.h>

#include "ui/language_choice.h"
#include "ui/ui_text.h"

std::wstring user_ui_language_tag() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    // A result of 0 means failure; the empty tag then appears as "unknown" in the log line.
    if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) == 0) return {};
    return name;
}

std::wstring use_window_language(std::wstring_view setting) {
    const std::wstring user = user_ui_language_tag();
    const std::string chosen = choose_language(setting, user, ui_languages());
    use_ui_language(chosen);
    return L"Window language: " + std::wstring(chosen.begin(), chosen.end()) + L" (setting \"" +
           std::wstring(setting) + L"\", Windows " + (user.empty() ? L"unknown" : user) + L").";
}
