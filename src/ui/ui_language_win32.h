#pragma once
// The window's language from the [launcher] setting and Windows.
#include <string>
#include <string_view>

// The user's Windows display language as a tag ("de-AT"); empty when Windows cannot name it.
std::wstring user_ui_language_tag();
// Chooses the language for `setting` and uses it for every later text; the
// line for the log names it.
std::wstring use_window_language(std::wstring_view setting);
