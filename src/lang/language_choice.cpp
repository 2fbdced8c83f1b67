/*
 * Wanted tags and available codes are both normalised before they are compared, but the result is
 * the code as the available list spells it.
 */
#include "lang/language_choice.h"

#include "common/text.h"

namespace {

std::wstring normalised(std::wstring_view tag) {
    std::wstring out(str_trim_view(tag));
    for (wchar_t& c : out) {
        if (c == L'_') c = L'-';
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
    }
    return out;
}

const std::string* find_tag(std::wstring_view tag, const std::vector<std::string>& available) {
    if (tag.empty()) return nullptr;
    for (const std::string& code : available) {
        if (normalised(std::wstring(code.begin(), code.end())) == tag) return &code;
    }
    return nullptr;
}

}  // namespace

std::string choose_language(std::wstring_view setting, std::wstring_view user_tag,
                            const std::vector<std::string>& available) {
    std::wstring tag = normalised(setting);
    if (tag.empty() || tag == L"auto") tag = normalised(user_tag);
    if (const std::string* exact = find_tag(tag, available)) return *exact;
    // For de-at this looks up de. Without a hyphen, find gives npos and substr keeps the whole
    // tag, which merely repeats the lookup above.
    if (const std::string* neutral = find_tag(std::wstring_view(tag).substr(0, tag.find(L'-')), available)) {
        return *neutral;
    }
    return "en";
}
