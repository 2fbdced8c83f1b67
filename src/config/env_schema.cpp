/*
 * Turns the [ui.env] declarations of the ini document into a list of typed variables and writes
 * their values back to [env]. Each declaration is parsed first, then given its value from [env] or
 * its default, then handed to its kind's settle step where there is one; that order matters
 * because defaults and settling depend on the parsed attributes. Warnings gather in the same list
 * as the specs. Sorting is a separate call, and storing works in whatever order the list has.
 */
#include "config/env_schema.h"

#include <algorithm>

#include "common/text.h"
#include "config/env_values.h"

namespace {

// Only a matching pair goes, and only one: "'a'" in double quotes keeps its single quotes, and a
// lone quote stays.
std::wstring_view strip_quote_pair(std::wstring_view text) {
    if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front()) {
        return text.substr(1, text.size() - 2);
    }
    return text;
}

// `choices=a|b|c`: each word trimmed, empty ones and repeats left out.
std::vector<std::wstring> choice_words(std::wstring_view list) {
    std::vector<std::wstring> words;
    for (;;) {
        const std::size_t bar = list.find(L'|');
        const std::wstring_view word = str_trim_view(list.substr(0, bar));
        // Compared without case, so "On|on|off" gives On and off, with the first spelling kept.
        const bool known = std::any_of(words.begin(), words.end(),
                                       [word](const std::wstring& w) { return str_equal_nocase(w, word); });
        if (!word.empty() && !known) words.emplace_back(word);
        if (bar == std::wstring_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return words;
}

std::wstring initial_value(const ini_document& document, const env_spec& var) {
    const int index = ini_find_pair(document, L"env", var.name);
    // A pair that is present wins even when its value is empty; the default is only for a missing
    // one.
    if (index >= 0) return document.lines[static_cast<std::size_t>(index)].value;
    return env_default_value(var);
}

}  // namespace

std::wstring env_default_value(const env_spec& var) {
    // An explicit "default=" with nothing after it counts as a default of empty text, so the
    // kind's fallback is not asked.
    if (var.default_value) return *var.default_value;
    return env_kind_of(var.type).fallback(var);
}

// Attributes may come in any order and a repeated one overwrites the earlier. Unknown names and
// tokens without '=' are skipped. A false return may leave var partly filled, so the caller drops
// it.
bool parse_env_declaration(std::wstring_view attributes, env_spec* var, std::vector<std::wstring>* warnings) {
    bool typed = false;
    std::wstring unknown_type;
    bool type_unknown = false;
    std::size_t position = 0;
    std::wstring_view token;
    while (next_token(attributes, &position, &token)) {
        token = str_trim_view(token);
        // The first '=' splits, so "default=a=b" has the value "a=b". Semicolons have already
        // split the text, even inside quotes.
        const std::size_t equals = token.find(L'=');
        if (token.empty() || equals == std::wstring_view::npos) continue;
        const std::wstring_view name = str_trim_view(token.substr(0, equals));
        if (name.empty()) continue;
        const std::wstring_view value = strip_quote_pair(str_trim_view(token.substr(equals + 1)));

        if (str_equal_nocase(name, L"type")) {
            const env_kind* kind = env_kind_named(value);
            var->type = kind ? kind->type : env_string;
            // Assigned rather than only set, so a later valid type clears an earlier unknown one.
            type_unknown = !kind;
            unknown_type = value;
            typed = true;
        } else if (str_equal_nocase(name, L"choices")) {
            var->choices = choice_words(value);
        } else if (str_equal_nocase(name, L"label")) {
            var->label = std::wstring(value);
        } else if (str_equal_nocase(name, L"help")) {
            var->help = std::wstring(value);
        } else if (str_equal_nocase(name, L"default")) {
            var->default_value = std::wstring(value);
        } else if (str_equal_nocase(name, L"true_value")) {
            var->true_value = std::wstring(value);
        } else if (str_equal_nocase(name, L"false_value")) {
            var->false_value = std::wstring(value);
        } else if (str_equal_nocase(name, L"min")) {
            if (parse_double(value, &var->min)) var->has_min = true;
        } else if (str_equal_nocase(name, L"max")) {
            if (parse_double(value, &var->max)) var->has_max = true;
        } else if (str_equal_nocase(name, L"maxlen")) {
            std::int32_t n = 0;
            // Negative lengths become 0, while text that is no number leaves the former limit.
            if (parse_long(value, &n)) var->maxlen = n > 0 ? n : 0;
        } else if (str_equal_nocase(name, L"secret")) {
            parse_bool(value, &var->secret);
        } else if (str_equal_nocase(name, L"order")) {
            parse_long(value, &var->order);
        } else if (str_equal_nocase(name, L"visible")) {
            parse_bool(value, &var->visible);
        }
    }
    // Without a type attribute the variable is not listed, and so store_env_values does not write
    // it either.
    if (!typed || !var->visible) return false;
    // Once per declaration, and only for one that is shown.
    if (type_unknown && warnings) {
        warnings->push_back(L"WARNING: " + var->name + L" in [ui.env] of launch-qor-decomp.ini has the unknown type \"" +
                            unknown_type + L"\"; shown as text.");
    }
    return true;
}

bool build_env_specs(const ini_document& document, env_spec_list* list) {
    for (const ini_line& line : document.lines) {
        if (!line.is_pair || !line.section || !str_equal_nocase(*line.section, L"ui.env")) continue;
        env_spec var;
        var.name = line.key;
        if (!parse_env_declaration(line.value, &var, &list->warnings)) continue;
        var.value = initial_value(document, var);
        // Runs after the value is in place, because settle receives the whole variable and may add
        // warnings.
        if (const auto settle = env_kind_of(var.type).settle) settle(&var, &list->warnings);
        // Capacity starts at 64 and doubles from there.
        if (list->specs.size() == list->specs.capacity()) {
            list->specs.reserve(list->specs.empty() ? 64 : list->specs.capacity() * 2);
        }
        list->specs.push_back(std::move(var));
    }
    return true;
}

int env_spec_compare(const env_spec& a, const env_spec& b) {
    // Compared rather than subtracted, since the difference of two far-apart orders could
    // overflow.
    if (a.order != b.order) return a.order < b.order ? -1 : 1;
    const std::wstring& a_text = a.label ? *a.label : a.name;
    const std::wstring& b_text = b.label ? *b.label : b.name;
    if (int c = str_compare_nocase(a_text, b_text)) return c;
    // Equal labels fall back to the name, which gives variables sharing a label a fixed order
    // although std::sort is not stable.
    return str_compare_nocase(a.name, b.name);
}

void sort_env_specs(env_spec_list* list) {
    std::sort(list->specs.begin(), list->specs.end(),
              [](const env_spec& a, const env_spec& b) { return env_spec_compare(a, b) < 0; });
}

std::vector<bool> store_env_values(const env_spec_list& list, ini_document* document) {
    std::vector<bool> results;
    results.reserve(list.specs.size());
    // Result i belongs to specs[i]; a failed write does not stop the ones after it.
    for (const env_spec& var : list.specs) results.push_back(ini_set_value(document, L"env", var.name, var.value));
    return results;
}

void env_spec_list_free(env_spec_list* list) {
    // Swapping with an empty vector also gives back the memory, which clear() would keep.
    std::vector<env_spec>().swap(list->specs);
    std::vector<std::wstring>().swap(list->warnings);
}
