#include "common/long_path.h"

#include <algorithm>

#include "common/path_root.h"
#include "common/path_rules.h"

namespace {

constexpr std::wstring_view extended_prefix = L"\\\\?\\";

bool is_ascii_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// A name that the usual reading and the extended one take alike.
bool is_plain_name(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." && name.back() != L'.' && name.back() != L' ';
}

// Appends the names of rest to *out, which ends in a separator, each
// followed by a backslash. False when a ".." would climb above what *out
// held at the start, or a name is not plain.
bool append_resolved(std::wstring_view rest, std::wstring* out) {
    const std::size_t root_size = out->size();
    std::size_t begin = 0;
    while (begin < rest.size()) {
        std::size_t end = begin;
        while (end < rest.size() && !is_path_separator(rest[end])) ++end;
        const std::wstring_view name = rest.substr(begin, end - begin);
        begin = end + 1;
        if (name.empty() || name == L".") continue;
        if (name == L"..") {
            if (out->size() == root_size) return false;
            out->pop_back();
            out->resize(out->find_last_of(L'\\') + 1);
            continue;
        }
        if (!is_plain_name(name)) return false;
        out->append(name);
        out->push_back(L'\\');
    }
    return true;
}

}  // namespace

std::wstring extended_length_path(std::wstring_view path) {
    const std::wstring as_given(path);
    if (path.starts_with(extended_prefix) || path.starts_with(L"\\\\.\\") || path.starts_with(L"\\??\\")) {
        return as_given;
    }
    const path_root root = find_path_root(path, root_separators::either);
    std::wstring out(extended_prefix);
    std::wstring_view rest;
    // Units of out that the result always keeps: a drive's root keeps its
    // separator ("\\?\D:" would name the volume, not its root folder).
    std::size_t kept = 0;
    if (root.kind == path_root_kind::drive) {
        if (!is_ascii_letter(path[0])) return as_given;
        out += path[0];
        out += L":\\";
        kept = out.size();
        rest = path.substr(root.end);
    } else if (root.kind == path_root_kind::network) {
        if (root.names_end == std::wstring_view::npos) return as_given;
        const std::wstring_view names = path.substr(2, root.names_end - 2);
        std::size_t split = 0;
        while (split < names.size() && !is_path_separator(names[split])) ++split;
        const std::wstring_view server = names.substr(0, split);
        const std::wstring_view share = names.substr(split + 1);
        if (!is_plain_name(server) || !is_plain_name(share)) return as_given;
        out += L"UNC\\";
        out += server;
        out += L'\\';
        out += share;
        kept = out.size();
        out += L'\\';
        rest = path.substr(std::min(root.names_end + 1, path.size()));
    } else {
        return as_given;
    }
    if (!append_resolved(rest, &out)) return as_given;
    if (!is_path_separator(path.back()) && out.size() > kept) out.pop_back();
    return out;
}

std::wstring system_path(std::wstring_view path) {
    return path.size() >= long_path_threshold ? extended_length_path(path) : std::wstring(path);
}
