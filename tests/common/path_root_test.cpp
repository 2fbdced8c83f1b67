#include "common/path_root.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t npos = std::wstring_view::npos;

}  // namespace

TEST(PathRoot, DrivesSharesAndEverythingElse) {
    using enum path_root_kind;
    struct row {
        std::wstring_view path;
        path_root_kind kind;
        std::size_t names_end, end;
    };
    const row rows[] = {
        {L"D:\\Games\\app", drive, 2, 3},
        {L"D:/Games/app", drive, 2, 3},
        {L"d:\\", drive, 2, 3},
        {L"D:", none, 0, 0},
        {L"D:app", none, 0, 0},
        {L"\\\\server\\share\\a\\b", network, 14, 15},
        {L"\\\\server\\share\\", network, 14, 15},
        {L"\\\\server/share/a", network, 14, 15},  // either separator closes a name
        {L"\\\\\\a\\b", network, 4, 5},  // an empty server name
        {L"\\\\server\\share", network, 14, npos},  // no separator after the share: the root is open
        {L"\\\\server\\", network, 9, npos},
        {L"\\\\server", network, npos, npos},  // \\server alone
        {L"\\\\", network, npos, npos},
        {L"//server/share/", none, 0, 0},  // two forward slashes are not a network path
        {L"\\Games\\app", none, 0, 0},
        {L"/app", none, 0, 0},
        {L"Games\\app", none, 0, 0},
        {L"", none, 0, 0},
    };
    for (const row& r : rows) {
        const path_root root = find_path_root(r.path);
        EXPECT_EQ(root.kind, r.kind) << std::wstring(r.path);
        EXPECT_EQ(root.names_end, r.names_end) << std::wstring(r.path);
        EXPECT_EQ(root.end, r.end) << std::wstring(r.path);
    }
}

TEST(PathRoot, BackslashOnlyKeepsForwardSlashesInsideTheNames) {
    struct row {
        std::wstring_view path;
        std::size_t names_end, end;
    };
    const row rows[] = {
        {L"\\\\server\\share/a\\b", 16, 17},  // the share is "share/a"
        {L"\\\\server\\share/a", 16, npos},  // and runs to the end
        {L"\\\\server\\share\\a", 14, 15},
        {L"\\\\server/share/a", npos, npos},  // no backslash after the server
    };
    for (const row& r : rows) {
        const path_root root = find_path_root(r.path, root_separators::backslash_only);
        EXPECT_EQ(root.kind, path_root_kind::network) << std::wstring(r.path);
        EXPECT_EQ(root.names_end, r.names_end) << std::wstring(r.path);
        EXPECT_EQ(root.end, r.end) << std::wstring(r.path);
    }
    // A drive takes either separator whichever rule holds for shares.
    EXPECT_EQ(find_path_root(L"D:/x", root_separators::backslash_only).end, 3u);
}
