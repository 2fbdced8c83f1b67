/*
 * Pins the text rules for Windows paths: which folders to create on the way to a path, how a path
 * is split, joined and compared, and how separators are changed. The paths are made up and the
 * expectations look at text alone. Splitting into levels and joining share a cap of 1039 units,
 * and a longer result is cut, not refused. Either separator is accepted on input, but joining and
 * taking a parent keep those already there, while splitting into levels turns those after the root
 * into backslashes.
 */
#include "common/path_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each entry of ends is a length counted from the start of the path, so the levels are nested
// prefixes: for C:\a\b\c the ends 4 and 6 give C:\a and C:\a\b.
std::vector<std::wstring> levels_of(const dir_levels& d) {
    std::vector<std::wstring> out;
    for (std::size_t end : d.ends) out.push_back(d.path.substr(0, end));
    return out;
}

}  // namespace

TEST(DirLevels, RootIsSkippedAndSlashesBecomeBackslashes) {
    struct row {
        std::wstring_view path;
        std::wstring_view final_path;
        std::vector<std::wstring> levels;
    };
    const row rows[] = {
        {L"C:\\a\\b\\c", L"C:\\a\\b\\c", {L"C:\\a", L"C:\\a\\b"}},
        {L"C:/a/b", L"C:/a\\b", {L"C:/a"}},  // the root keeps its own separator
        {L"C:\\a\\b\\", L"C:\\a\\b\\", {L"C:\\a", L"C:\\a\\b"}},
        {L"C:\\", L"C:\\", {}},
        {L"C:", L"C:", {}},
        {L"\\\\server\\share\\a\\b", L"\\\\server\\share\\a\\b", {L"\\\\server\\share\\a"}},
        {L"\\\\server/share/a/b", L"\\\\server/share/a\\b", {L"\\\\server/share/a"}},
        {L"\\\\server\\share", L"\\\\server\\share", {}},  // nothing to walk
        {L"\\\\server", L"\\\\server", {}},
        // Two forward slashes are not a network path: each level is walked.
        {L"//s/x", L"\\\\s\\x", {L"\\", L"\\\\s"}},
        {L"\\a\\b", L"\\a\\b", {L"\\a"}},  // the empty level before the first separator is skipped
        {L"rel/dir/", L"rel\\dir\\", {L"rel", L"rel\\dir"}},
        {L"C:\\a\\\\b", L"C:\\a\\\\b", {L"C:\\a", L"C:\\a\\"}},
    };
    for (const row& r : rows) {
        const dir_levels d = split_dir_levels(r.path);
        EXPECT_EQ(d.path, r.final_path) << std::wstring(r.path);
        EXPECT_EQ(levels_of(d), r.levels) << std::wstring(r.path);
    }
}

TEST(DirLevels, LongPathsAreCutBeforeTheWalk) {
    // The path has 3 + 1100 + 2 = 1105 units and its only separator after the root is at 1103. The
    // cut to 1039 removes that separator, so no level is left to walk.
    const std::wstring path = L"C:\\" + std::wstring(1100, L'a') + L"\\b";
    const dir_levels d = split_dir_levels(path);
    EXPECT_EQ(d.path.size(), 1039u);
    EXPECT_TRUE(d.ends.empty());
}

// parent_dir_of drops the separator before the last name, so C:\file gives C: without its root.
// folder_part keeps that separator, so folder_part followed by file_part spells the whole path
// again.
TEST(PathRules, ParentFolder) {
    struct row {
        std::wstring_view path;
        std::wstring_view parent;
    };
    const row rows[] = {
        {L"C:\\a\\b\\file.txt", L"C:\\a\\b"}, {L"C:\\a/b/file.txt", L"C:\\a/b"}, {L"C:/a\\file", L"C:/a"},
        {L"file.txt", L""},                   {L"\\file.txt", L""},            {L"", L""},
        {L"C:\\file", L"C:"},
    };
    for (const row& r : rows) EXPECT_EQ(parent_dir_of(r.path), r.parent) << std::wstring(r.path);
    EXPECT_EQ(folder_part(L"C:\\a/b\\log.txt"), L"C:\\a/b\\");
    EXPECT_EQ(folder_part(L"C:\\a/log.txt"), L"C:\\a/");
    EXPECT_EQ(folder_part(L"log.txt"), L"");
    EXPECT_EQ(file_part(L"C:\\a/b\\log.txt"), L"log.txt");
    EXPECT_EQ(file_part(L"C:\\a/log.txt"), L"log.txt");
    EXPECT_EQ(file_part(L"log.txt"), L"log.txt");
    EXPECT_EQ(file_part(L"C:\\a\\"), L"");
    // 3 + 1030 + 1 + 20 = 1054 units, 15 over the cap, so a cut takes only the end of the last
    // name.
    const std::wstring long_path = L"C:\\" + std::wstring(1030, L'a') + L"\\" + std::wstring(20, L'b');
    EXPECT_EQ(parent_dir_of(long_path), L"C:\\" + std::wstring(1030, L'a'));  // separator at 1033 survives the cut
}

TEST(PathRules, JoinTable) {
    struct row {
        const wchar_t* base;
        const wchar_t* name;
        const wchar_t* joined;
    };
    const row rows[] = {
        {L"C:\\a", L"b", L"C:\\a\\b"}, {L"C:\\a\\", L"b", L"C:\\a\\b"}, {L"C:/a/", L"b", L"C:/a/b"},
        {L"", L"b", L"b"},             {L"C:\\a", L"", L"C:\\a\\"},     {L"C:\\a", L"\\b", L"C:\\a\\\\b"},
        {L"C:\\a", L"..\\b", L"C:\\a\\..\\b"},
    };
    // A separator is added unless the base is empty or already ends in one of either kind. The
    // name is taken as it is: a leading backslash gives two in a row, ".." is not resolved, and an
    // empty name leaves the base with a trailing separator.
    for (const row& r : rows) {
        std::wstring out;
        EXPECT_TRUE(path_join(&out, r.base, r.name));
        EXPECT_EQ(out, r.joined);
    }
}

TEST(PathRules, JoinCutsAt1039Units) {
    std::wstring out;
    // 1030 + 1 + 20 = 1051 units do not fit: the output still receives the first 1039, with 8 of
    // the 20 b's, and false reports the cut. With 8 b's the sum is exactly 1039, which counts as a
    // fit.
    EXPECT_FALSE(path_join(&out, std::wstring(1030, L'a'), std::wstring(20, L'b')));
    EXPECT_EQ(out.size(), 1039u);
    EXPECT_EQ(out.substr(1030, 1), L"\\");
    EXPECT_TRUE(path_join(&out, std::wstring(1030, L'a'), std::wstring(8, L'b')));
    EXPECT_EQ(out.size(), 1039u);
    // A base that fills the buffer gets no separator and no name.
    EXPECT_FALSE(path_join(&out, std::wstring(1039, L'a'), L"b"));
    EXPECT_EQ(out, std::wstring(1039, L'a'));
}

TEST(BelowFolder, OnlyPathsInsideTheFolderCount) {
    struct row {
        const wchar_t* path;
        const wchar_t* folder;
        std::size_t length;
    };
    const row rows[] = {
        {L"C:\\q\\gamefiles\\app\\x", L"C:\\q\\gamefiles", 14},
        {L"C:/Q/GAMEFILES/app", L"C:\\q\\gamefiles\\", 14},  // either separator, any case
        {L"C:\\q\\gamefiles2\\app\\x", L"C:\\q\\gamefiles", 0},  // a sibling whose name begins the same
        {L"C:\\q\\gamefiles", L"C:\\q\\gamefiles", 0},           // the folder itself
        {L"C:\\q\\gamefiles\\", L"C:\\q\\gamefiles", 0},
        {L"C:\\q\\x", L"", 0},
    };
    // The result is the length of the folder without its trailing separator, so 14 is also the
    // index of the separator that follows it in the path: the rest begins there as \app\x. Zero
    // stands for "not below", including when nothing follows the separator.
    for (const row& r : rows) EXPECT_EQ(below_folder(r.path, r.folder), r.length) << std::wstring(r.path);
}

TEST(PathRules, SamePathAndTheSeparatorForms) {
    EXPECT_TRUE(same_path(L"C:\\Q\\game/App", L"c:/q/GAME\\app"));
    // The comparison is on the text, with case and separator kind ignored; a trailing separator
    // still makes two paths differ.
    EXPECT_FALSE(same_path(L"C:\\q\\a", L"C:\\q\\a\\"));
    EXPECT_FALSE(same_path(L"C:\\q\\a", L"C:\\q\\b"));
    EXPECT_EQ(with_backslashes(L"/home/bob/Games/x"), L"\\home\\bob\\Games\\x");
    EXPECT_EQ(with_slashes(L"app\\Dialog\\a.wav"), L"app/Dialog/a.wav");
    EXPECT_EQ(without_trailing_separators(L"C:\\q/\\"), L"C:\\q");
    // A path made only of separators becomes empty, so a lone root does not survive this call.
    EXPECT_EQ(without_trailing_separators(L"\\"), L"");
    EXPECT_TRUE(is_path_separator(L'/') && is_path_separator(L'\\') && !is_path_separator(L':'));
}
