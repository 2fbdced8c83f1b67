#include "common/path_rules.h"

#include "common/path_root.h"
#include "common/text.h"

std::wstring_view file_part(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool path_join(std::wstring* destination, std::wstring_view base, std::wstring_view name) {
    constexpr std::size_t limit = path_capacity - 1;
    std::wstring out = cut_text(base, path_capacity);
    if (!out.empty() && !is_separator(out.back()) && out.size() + 1 <= limit) out += L'\\';
    bool whole = true;
    if (out.size() + name.size() <= limit) {
        out += name;
    } else {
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

dir_levels split_dir_levels(std::wstring_view path) {
    dir_levels out;
    out.path = cut_text(path, path_capacity);
    const std::size_t start = first_level_start(out.path);
    if (start == std::wstring_view::npos) return out;
    for (std::size_t i = start; i < out.path.size(); ++i) {
        if (!is_separator(out.path[i])) continue;
        out.path[i] = L'\\';
        if (i > 0) out.ends.push_back(i);  // a separator at the very start has no level before it
    }
    return out;
}

std::wstring parent_dir_of(std::wstring_view path) {
    const std::wstring_view cut = path.substr(0, path_capacity - 1);
    const std::size_t separator = cut.find_last_of(L"\\/");
    if (separator == std::wstring_view::npos || separator == 0) return {};
    return std::wstring(cut.substr(0, separator));
}
