/*
 * Compares a parsed language file with the English one and returns the faults as UTF-8 lines.
 * check_translation starts with the problems the parser noted, then makes three passes: the
 * language's entries against English, the English ids against the language, and the Alt keys
 * within each window. Placeholders are compared as sorted lists, so a translation may reorder them
 * but not drop, add or respell one.
 */
#include "lang/translation_check.h"

#include <algorithm>
#include <cwchar>
#include <map>

#include "common/text_codec.h"

namespace {

// The first entry wins when an id occurs twice. The pointer leads into file.entries and lasts only
// as long as that does.
const translation_entry* find_entry(const parsed_translation& file, const std::string& id) {
    for (const translation_entry& entry : file.entries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// The window an id belongs to: what comes before its first dot.
std::string window_of(const std::string& id) { return id.substr(0, id.find('.')); }

std::string narrow(std::wstring_view text) { return utf16_to_utf8(text); }

std::string joined(const std::vector<std::wstring>& items) {
    std::wstring all;
    for (const std::wstring& item : items) all += (all.empty() ? L"" : L" ") + item;
    return all.empty() ? "none" : narrow(all);
}

// Works from fixed code ranges and not the locale, so a text gives the same Alt key on every
// machine. Letters outside the ranges come back unchanged.
wchar_t upper(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    // я (0x44F) becomes Я (0x42F). The final sigma 0x3C2 is left out because no capital stands 32
    // below it.
    if ((c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) || (c >= 0x430 && c <= 0x44F)) return static_cast<wchar_t>(c - 32);
    // These Cyrillic letters lie 80 above their capitals: ё (0x451) becomes Ё (0x401).
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
    // 0xF7 is the division sign, not a letter.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    // Latin Extended-A (Polish, Czech...) pairs each upper-case letter with
    // the next code point, from odd or from even ones depending on the block.
    const bool odd_pairs = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool even_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // ą (0x105, odd) becomes Ą (0x104), and ł (0x142, even) becomes Ł (0x141).
    if ((odd_pairs && c % 2 == 1) || (even_pairs && c % 2 == 0)) return static_cast<wchar_t>(c - 1);
    return c;
}

}  // namespace

std::vector<std::wstring> placeholders_of(std::wstring_view text) {
    std::vector<std::wstring> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'{') {
            const std::size_t close = text.find(L'}', i);
            // At least one digit is needed, so {0} and {12} count while {} and {name} do not.
            // After a mismatch only the brace is passed, and the text behind it is still searched.
            if (close != std::wstring_view::npos && close > i + 1 &&
                std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i + 1),
                            text.begin() + static_cast<std::ptrdiff_t>(close),
                            [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
                found.emplace_back(text.substr(i, close - i + 1));
                i = close;
            }
        } else if (text[i] == L'%' && i + 1 < text.size()) {
            // Both signs are skipped, or the second would start a placeholder: %%d holds none.
            if (text[i + 1] == L'%') {
                ++i;
                continue;
            }
            // %s, %d, %lu, %ls, %5d: flags and width, length, then the conversion.
            std::size_t end = i + 1;
            while (end < text.size() && std::wcschr(L"-+ #0123456789.", text[end])) ++end;
            while (end < text.size() && std::wcschr(L"hlLzjt", text[end])) ++end;
            // For %5d, end passes the 5 and stops at the d, so end - i + 1 takes three characters.
            if (end < text.size() && std::wcschr(L"diouxXeEfgGcspS", text[end])) {
                found.emplace_back(text.substr(i, end - i + 1));
                i = end;
            }
        }
    }
    // Repeats are kept, so a placeholder used twice in English has to appear twice in the
    // translation.
    std::sort(found.begin(), found.end());
    return found;
}

int mnemonic_count(std::wstring_view text) {
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&') continue;
        // A doubled && shows a plain ampersand and is skipped as a pair: "A && &B" counts 1.
        if (i + 1 < text.size() && text[i + 1] == L'&') {
            ++i;
        } else {
            ++count;
        }
    }
    return count;
}

// Gives the first Alt key in upper case, or 0 when no single & has a character after it.
wchar_t mnemonic_of(std::wstring_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return upper(text[i + 1]);
        ++i;
    }
    return 0;
}

std::vector<std::string> check_translation(const parsed_translation& english, const parsed_translation& language) {
    std::vector<std::string> faults = language.problems;
    for (const translation_entry& entry : language.entries) {
        const translation_entry* original = find_entry(english, entry.id);
        const std::string at = "line " + std::to_string(entry.line) + ": " + entry.id;
        if (!original) {
            faults.push_back(at + " is not an id of en.txt");
            continue;
        }
        const std::vector<std::wstring> expected = placeholders_of(original->text);
        const std::vector<std::wstring> given = placeholders_of(entry.text);
        if (given != expected) {
            faults.push_back(at + " has the placeholders " + joined(given) + ", English has " + joined(expected));
        }
        const int ampersands = mnemonic_count(entry.text);
        // Applies only where English has exactly one Alt key; elsewhere the number of ampersands
        // is not checked.
        if (mnemonic_count(original->text) == 1 && ampersands != 1) {
            faults.push_back(at + " needs exactly one & (it has " + std::to_string(ampersands) + ")");
        }
        if (entry.text.empty()) faults.push_back(at + " is empty");
    }
    for (const translation_entry& entry : english.entries) {
        if (!find_entry(language, entry.id)) faults.push_back(entry.id + " is missing");
    }
    // Alt and a letter presses the first control that has it; a second one is out of reach.
    std::map<std::pair<std::string, wchar_t>, std::string> taken;
    for (const translation_entry& entry : language.entries) {
        if (!find_entry(english, entry.id) || mnemonic_count(entry.text) != 1) continue;
        // The same letter may serve in two windows. Within one, "&Play" and "S&pielen" both give P
        // and clash.
        const auto key = std::make_pair(window_of(entry.id), mnemonic_of(entry.text));
        // emplace keeps the first id stored for a key, so each later one is reported against that
        // first one.
        const auto [place, fresh] = taken.emplace(key, entry.id);
        if (!fresh) {
            faults.push_back("line " + std::to_string(entry.line) + ": " + entry.id + " has the same Alt key as " +
                             place->second);
        }
    }
    return faults;
}
