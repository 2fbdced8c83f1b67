#pragma once
// The root a path begins with, and where it ends: a drive ("D:\" or "D:/")
// or a network share ("\\server\share\"). Whether a setting is absolute, where
// the folder walk begins and which root the free-space query asks all follow
// from this one rule.
#include <cstddef>
#include <string_view>

enum class path_root_kind { none, drive, network };

// Which separators end the server and the share name of a network root. The
// folder walk takes either, as it does for every level below; the free-space
// root is built of backslashes only, so there a forward slash is part of a name.
enum class root_separators { either, backslash_only };

struct path_root {
    path_root_kind kind = path_root_kind::none;
    // Where the root's names end: 2 after "D:"; for a network path the
    // separator after the share, or the end of the text when none follows;
    // npos when not even the server name is followed by a separator.
    std::size_t names_end = 0;
    // Units of the root with its closing separator: 3 for a drive, one past
    // the separator after the share for a network path, npos when the network
    // path has no separator after its share. 0 for none.
    std::size_t end = 0;
};

// A drive: at least 3 units, ':' second and a backslash or forward slash
// third. A network path: two backslashes first (two forward slashes are not
// one), however little follows them. Anything else has no root.
path_root find_path_root(std::wstring_view path, root_separators separators = root_separators::either);
