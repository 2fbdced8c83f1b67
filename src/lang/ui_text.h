#pragma once
// The texts the player reads in the window, in the window's language. The
// language is chosen once at start-up, before any other thread runs; until
// then, and for every text a translation lacks, English is used.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "lang/text_ids.h"

// Every language the program carries (the pseudo-language included), "en" first.
std::vector<std::string> ui_languages();
// Switches every later text to `code`, one of ui_languages(); any other code gives English.
void use_ui_language(const std::string& code);
const std::string& ui_language();

const std::wstring& ui_text(text_id id);
// The text with {0}, {1}... replaced by the arguments in their order.
std::wstring ui_format(text_id id, std::initializer_list<std::wstring_view> arguments);
std::wstring fill_placeholders(std::wstring_view text, std::initializer_list<std::wstring_view> arguments);

// The texts by text_id: the language file's, English's where it lacks one.
std::vector<std::wstring> texts_for(std::string_view english, std::string_view language);
// The file of a language as the program carries it; empty for the pseudo-language and unknown codes.
std::string_view embedded_language_file(const std::string& code);
