/*
 * Finds a path's root by looking at its text alone, without asking the file system; the drive form
 * is tested first, then the network form, whose two names are ended by the separators the caller
 * chose.
 */
#include "common/path_root.h"

namespace {

bool ends_name(wchar_t c, root_separators separators) {
    return c == L'\\' || (c == L'/' && separators == root_separators::either);
}

std::size_t find_separator(std::wstring_view path, std::size_t from, root_separators separators) {
    for (std::size_t i = from; i < path.size(); ++i) {
        if (ends_name(path[i], separators)) return i;
    }
    return std::wstring_view::npos;
}

}  // namespace

path_root find_path_root(std::wstring_view path, root_separators separators) {
    constexpr std::size_t npos = std::wstring_view::npos;
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
        return {path_root_kind::drive, 2, 3};
    }
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        const std::size_t server_end = find_separator(path, 2, separators);
        if (server_end == npos) return {path_root_kind::network, npos, npos};
        const std::size_t share_end = find_separator(path, server_end + 1, separators);
        if (share_end == npos) return {path_root_kind::network, path.size(), npos};
        // \\srv\share\x gives names_end 11 and end 12; without the last separator, \\srv\share
        // gives names_end 11, its length, and end npos.
        return {path_root_kind::network, share_end, share_end + 1};
    }
    return {};
}
