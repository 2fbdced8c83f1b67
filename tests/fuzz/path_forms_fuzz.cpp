// Arbitrary paths through the root rule and the extended-length form. Bytes
// pick from the characters that matter to paths (separators, dots, colons,
// spaces, letters), or give a raw unit after 0xFF.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/long_path.h"
#include "common/path_root.h"

namespace {

constexpr wchar_t alphabet[] = L"\\/.:? aBz\\/.C\\1\x00e9";

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool is_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

std::wstring path_from(const std::uint8_t* data, std::size_t size) {
    std::wstring path;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF && i + 2 < size) {
            path += static_cast<wchar_t>(data[i + 1] | data[i + 2] << 8);
            i += 2;
        } else {
            path += alphabet[data[i] % (sizeof alphabet / sizeof alphabet[0] - 1)];
        }
    }
    return path;
}

std::vector<std::wstring_view> names_of(std::wstring_view text) {
    std::vector<std::wstring_view> names;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = begin;
        while (end < text.size() && !is_separator(text[end])) ++end;
        names.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

bool plain(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." && name.back() != L'.' && name.back() != L' ';
}

// A drive path with a letter and plain names only (no dots to resolve): its
// form is the path itself behind the prefix, separators made single backslashes.
bool plain_drive_form(std::wstring_view path, std::wstring* form) {
    if (path.size() < 3 || !is_letter(path[0]) || path[1] != L':' || !is_separator(path[2])) return false;
    std::wstring expected = L"\\\\?\\";
    expected += path.substr(0, 2);
    expected += L'\\';
    for (std::wstring_view name : names_of(path.substr(3))) {
        if (name.empty()) continue;
        if (!plain(name)) return false;
        expected += name;
        expected += L'\\';
    }
    if (!is_separator(path.back()) && expected.size() > 7) expected.pop_back();
    *form = expected;
    return true;
}

void check_root(std::wstring_view path, root_separators separators) {
    constexpr std::size_t npos = std::wstring_view::npos;
    const path_root root = find_path_root(path, separators);
    const auto ends_name = [&](wchar_t c) { return c == L'\\' || (c == L'/' && separators == root_separators::either); };
    const bool drive = path.size() >= 3 && path[1] == L':' && is_separator(path[2]);
    const bool network = !drive && path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    switch (root.kind) {
    case path_root_kind::none:
        if (drive || network || root.end != 0) std::abort();
        return;
    case path_root_kind::drive:
        if (!drive || root.names_end != 2 || root.end != 3) std::abort();
        return;
    case path_root_kind::network:
        break;
    }
    if (!network) std::abort();
    // Server and share: exactly one separator between them, and names_end
    // is the next one (or the end of the text).
    std::size_t separators_seen = 0;
    const std::size_t last = root.names_end == npos ? path.size() : root.names_end;
    if (last > path.size()) std::abort();
    for (std::size_t i = 2; i < last; ++i) separators_seen += ends_name(path[i]);
    if (root.names_end == npos) {
        if (separators_seen != 0 || root.end != npos) std::abort();
    } else if (separators_seen != 1) {
        std::abort();
    } else if (root.names_end == path.size()) {
        if (root.end != npos) std::abort();
    } else if (!ends_name(path[root.names_end]) || root.end != root.names_end + 1) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring path = path_from(data, size);
    check_root(path, root_separators::either);
    check_root(path, root_separators::backslash_only);
    // A forward slash ends no name under backslash_only, so its names end no earlier.
    const path_root either = find_path_root(path, root_separators::either);
    const path_root backslash = find_path_root(path, root_separators::backslash_only);
    if (either.kind != backslash.kind || backslash.names_end < either.names_end) std::abort();

    const std::wstring extended = extended_length_path(path);
    if (system_path(path) != (path.size() >= long_path_threshold ? extended : path)) std::abort();
    std::wstring plain_form;
    if (plain_drive_form(path, &plain_form) && extended != plain_form) std::abort();
    if (extended == path) return 0;

    // The extended form: the prefix, backslashes only, no empty, "." or ".."
    // name, nothing the usual reading would change, and final as it is.
    if (!extended.starts_with(L"\\\\?\\")) std::abort();
    if (extended_length_path(extended) != extended) std::abort();
    if (extended.find(L'/') != std::wstring::npos) std::abort();
    const std::wstring_view body = std::wstring_view(extended).substr(4);
    std::vector<std::wstring_view> names = names_of(body);
    const bool trailing = names.size() > 1 && names.back().empty();
    if (trailing) names.pop_back();
    for (std::wstring_view name : names) {
        if (!plain(name)) std::abort();
    }
    if (is_separator(path.back()) && extended.back() != L'\\') std::abort();

    const path_root root = find_path_root(path);
    if (root.kind == path_root_kind::drive) {
        if (extended[4] != path[0] || !is_letter(path[0]) || extended.compare(5, 2, L":\\") != 0) std::abort();
    } else if (root.kind == path_root_kind::network) {
        if (!extended.starts_with(L"\\\\?\\UNC\\")) std::abort();
    } else {
        std::abort();  // only rooted paths are extended
    }
    return 0;
}
