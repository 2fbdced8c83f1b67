/*
 * Keeps the window's texts in one shared table indexed by text_id, built by laying a language file
 * over the English one. use_ui_language builds and installs the table; the readers load English
 * first if nothing was installed. Nothing here locks, so a switch must not overlap with a reader
 * on another thread.
 */
#include "lang/ui_text.h"

#include <unordered_map>

#include "lang/embedded_languages.h"
#include "lang/pseudo_language.h"
#include "lang/translation_file.h"

namespace {

struct ui_text_table {
    std::string language;
    std::vector<std::wstring> texts;  // by text_id
};

// One per process, like the log sink: written at start-up, then only read.
ui_text_table& table() {
    static ui_text_table shared;
    return shared;
}

// An unknown id gives text_id_count, one past the last valid index, which callers must test for.
// The map is built on the first call and its keys point into text_id_names.
std::size_t index_of_id(const std::string& id) {
    static const std::unordered_map<std::string_view, std::size_t> by_name = [] {
        std::unordered_map<std::string_view, std::size_t> names;
        for (std::size_t i = 0; i < text_id_count; ++i) names.emplace(text_id_names[i], i);
        return names;
    }();
    const auto found = by_name.find(id);
    return found == by_name.end() ? text_id_count : found->second;
}

// Lines the parser refused are skipped silently here; their slots keep what they held before.
void apply_file(std::string_view bytes, std::vector<std::wstring>* texts) {
    for (const translation_entry& entry : parse_translation(bytes).entries) {
        const std::size_t index = index_of_id(entry.id);
        // An empty text would leave a button blank: English stands in.
        if (index < text_id_count && !entry.text.empty()) (*texts)[index] = entry.text;
    }
}

// Numbers keep their separators: a bracketed comma would split them.
bool is_number_format(std::size_t index) { return std::string_view(text_id_names[index]).starts_with("number."); }

// An empty vector is the mark of "nothing loaded yet". use_ui_language must therefore not read
// through ui_text or ui_language, or the two would call each other without end.
void ensure_loaded() {
    if (table().texts.empty()) use_ui_language("en");
}

}  // namespace

std::string_view embedded_language_file(const std::string& code) {
    for (std::size_t i = 0; i < embedded_language_count; ++i) {
        if (code == embedded_languages[i].code) return {embedded_languages[i].bytes, embedded_languages[i].size};
    }
    return {};
}

std::vector<std::string> ui_languages() {
    std::vector<std::string> codes{"en"};
    for (std::size_t i = 0; i < embedded_language_count; ++i) {
        if (std::string_view(embedded_languages[i].code) != "en") codes.emplace_back(embedded_languages[i].code);
    }
    codes.emplace_back(pseudo_language_code);
    return codes;
}

// The order matters: the second file overwrites the first. A text that neither file gives stays
// empty.
std::vector<std::wstring> texts_for(std::string_view english, std::string_view language) {
    std::vector<std::wstring> texts(text_id_count);
    apply_file(english, &texts);
    apply_file(language, &texts);
    return texts;
}

void use_ui_language(const std::string& code) {
    // English once, then the language's own texts over it.
    const bool pseudo = code == pseudo_language_code;
    // English is already the base, so it needs no second file. An unknown code finds none either,
    // and the empty file then makes the recorded language "en".
    const std::string_view file = pseudo || code == "en" ? std::string_view() : embedded_language_file(code);
    ui_text_table loaded;
    loaded.texts = texts_for(embedded_language_file("en"), file);
    loaded.language = pseudo || !file.empty() ? code : "en";
    if (pseudo) {
        for (std::size_t i = 0; i < text_id_count; ++i) {
            if (!is_number_format(i)) loaded.texts[i] = pseudo_text(loaded.texts[i]);
        }
    }
    // Installed only once complete. This replaces the old strings, so references from an earlier
    // ui_text or ui_language must not be used after a switch.
    table() = std::move(loaded);
}

const std::string& ui_language() {
    ensure_loaded();
    return table().language;
}

const std::wstring& ui_text(text_id id) {
    ensure_loaded();
    // The index is not checked: id must be below text_id_count.
    return table().texts[static_cast<std::size_t>(id)];
}

std::wstring fill_placeholders(std::wstring_view text, std::initializer_list<std::wstring_view> arguments) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t close = text[i] == L'{' ? text.find(L'}', i) : std::wstring_view::npos;
        // Only a single digit between the braces counts, and only with an argument for it;
        // anything else is copied as written. With the arguments 3 and 7, "{0} of {2}" gives "3 of
        // {2}", and {10} is never a placeholder. Braces inside an argument are not expanded, since
        // only text is scanned.
        if (close != std::wstring_view::npos && close == i + 2 && text[i + 1] >= L'0' && text[i + 1] <= L'9' &&
            static_cast<std::size_t>(text[i + 1] - L'0') < arguments.size()) {
            out += arguments.begin()[text[i + 1] - L'0'];
            i = close;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::wstring ui_format(text_id id, std::initializer_list<std::wstring_view> arguments) {
    return fill_placeholders(ui_text(id), arguments);
}
