/*
 * Works on paths purely as text and never asks the file system. Lookups search for the last
 * separator of either kind, while joining and splitting into levels also hold the result to the
 * launcher's path limit. Comparisons fold case and separators but leave dots and repeated
 * separators unresolved.
 */
#include "common/path_rules.h"

#include "common/path_root.h"
#include "common/text.h"

std::wstring_view file_part(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

bool is_path_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

namespace {

std::wstring replaced(std::wstring_view path, wchar_t from, wchar_t to) {
    std::wstring out(path);
    for (wchar_t& c : out) c = c == from ? to : c;
    return out;
}

}  // namespace

std::wstring with_backslashes(std::wstring_view path) { return replaced(path, L'/', L'\\'); }

std::wstring with_slashes(std::wstring_view path) { return replaced(path, L'\\', L'/'); }

std::wstring_view without_trailing_separators(std::wstring_view path) {
    while (!path.empty() && is_path_separator(path.back())) path.remove_suffix(1);
    return path;
}

// Compares unit by unit, so lengths must match: "D:/X" equals "d:\x", but "D:\x\" does not.
bool same_path(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const wchar_t x = a[i] == L'/' ? L'\\' : a[i];
        const wchar_t y = b[i] == L'/' ? L'\\' : b[i];
        if (x != y && !str_equal_nocase(std::wstring_view(&x, 1), std::wstring_view(&y, 1))) return false;
    }
    return true;
}

// With folder "D:\x\", trimmed to 4 units, "D:\x\f" gives 4. "D:\xy\f" gives 0 because unit 4 is
// no separator, and "D:\x\" gives 0 because no name follows.
std::size_t below_folder(std::wstring_view path, std::wstring_view folder) {
    folder = without_trailing_separators(folder);
    if (folder.empty() || path.size() <= folder.size() + 1) return 0;
    if (!is_path_separator(path[folder.size()])) return 0;
    return same_path(path.substr(0, folder.size()), folder) ? folder.size() : 0;
}

bool path_join(std::wstring* destination, std::wstring_view base, std::wstring_view name) {
    constexpr std::size_t limit = path_capacity - 1;
    std::wstring out = cut_text(base, path_capacity);
    if (!out.empty() && !is_path_separator(out.back()) && out.size() + 1 <= limit) out += L'\\';
    bool whole = true;
    if (out.size() + name.size() <= limit) {
        out += name;
    } else {
        // A base that already fills the limit gets no separator and none of the name, so the
        // result is the base alone and the return value is false.
        out += name.substr(0, limit - out.size());
        whole = false;
    }
    *destination = std::move(out);
    return whole;
}

std::wstring folder_part(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return std::wstring(separator == std::wstring_view::npos ? std::wstring_view() : path.substr(0, separator + 1));
}

namespace {

// Where the first level after the root begins: 3 after a drive (D:\ or D:/),
// after the share of a network path (\\server\share\), else 0. For a network
// path without a separator after its share, npos: no level is walked.
std::size_t first_level_start(std::wstring_view path) {
    const path_root root = find_path_root(path, root_separators::either);
    return root.kind == path_root_kind::none ? 0 : root.end;
}

}  // namespace

// "D:/x/f" starts at 3, past the root, and gives the path "D:/x\f" with the single end 4, so the
// only level is "D:/x". The final "f" has no separator after it and is not a level.
dir_levels split_dir_levels(std::wstring_view path) {
    dir_levels out;
    out.path = cut_text(path, path_capacity);
    const std::size_t start = first_level_start(out.path);
    if (start == std::wstring_view::npos) return out;
    for (std::size_t i = start; i < out.path.size(); ++i) {
        if (!is_path_separator(out.path[i])) continue;
        out.path[i] = L'\\';
        if (i > 0) out.ends.push_back(i);  // a separator at the very start has no level before it
    }
    return out;
}

std::wstring parent_dir_of(std::wstring_view path) {
    const std::wstring_view cut = path.substr(0, path_capacity - 1);
    const std::size_t separator = cut.find_last_of(L"\\/");
    // A separator at 0, as in "\f", has nothing before it. "D:\f" gives "D:", without the root's
    // separator.
    if (separator == std::wstring_view::npos || separator == 0) return {};
    return std::wstring(cut.substr(0, separator));
}
