#include "lang/pseudo_language.h"

namespace {

wchar_t accented(wchar_t c) {
    static constexpr std::wstring_view plain = L"aceinousyzACEINOUSYZ";
    static constexpr std::wstring_view marked = L"àçéîñöüšýžÀÇÉÎÑÖÜŠÝŽ";
    const std::size_t at = plain.find(c);
    return at == std::wstring_view::npos ? c : marked[at];
}

}  // namespace

std::wstring pseudo_text(std::wstring_view english) {
    // Words of seven letters: a long text still wraps between them.
    static constexpr std::wstring_view padding = L" ŴåÏöÜñÉ";
    std::wstring out = L"[";
    for (std::size_t i = 0; i < english.size(); ++i) {
        const wchar_t c = english[i];
        out += accented(c);
        // The Alt key's letter and the placeholder's name stay as English has them.
        if ((c == L'&' || c == L'{' || c == L'%') && i + 1 < english.size()) out += english[++i];
    }
    const std::size_t extra = (english.size() * 4 + 9) / 10;
    for (std::size_t i = 0; i < extra; ++i) out += padding[i % padding.size()];
    out += L']';
    return out;
}
