#pragma once
// The window's language from the [launcher] setting and Windows.
#include <string>
#include <string_view>

// The user's Windows display language as a tag ("de-AT"); empty when Windows cannot name it.
std::wstring user_ui_language_tag();

struct window_language {
    std::string code;       // one of ui_languages()
    std::wstring log_line;  // names it, the setting and Windows' language, for the log
};
// The language for `setting` ("auto", or a tag), without using it yet.
window_language find_window_language(std::wstring_view setting);
// Uses that language for every later text; the line for the log.
std::wstring use_window_language(std::wstring_view setting);

// The system's words for an error code for a box, or "Windows error N." in
// the window's language where the system has none.
std::wstring system_error_text(unsigned long code);
