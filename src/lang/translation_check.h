#pragma once
// What a language file must hold before it ships, measured against English:
// the same ids, the same {n} placeholders and printf fields, one & where
// English has one, and no two Alt keys on one letter within a window.
#include <string>
#include <vector>

#include "lang/translation_file.h"

// Every fault of `language` (English itself included), one sentence each; empty when it may ship.
std::vector<std::string> check_translation(const parsed_translation& english, const parsed_translation& language);

// The placeholders of a text, sorted: {0}, {1}, and printf's %s, %d and the like.
std::vector<std::wstring> placeholders_of(std::wstring_view text);
// How many single & a text has (&& shows one & and underlines nothing).
int mnemonic_count(std::wstring_view text);
// The letter after the single &, upper-cased for the Latin, Greek and Cyrillic
// alphabets as the Alt key matches it; 0 without one.
wchar_t mnemonic_of(std::wstring_view text);
