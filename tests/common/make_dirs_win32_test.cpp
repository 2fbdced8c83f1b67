// make_dirs and ensure_parent_dir on real folders.
#include "common/file_io_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

TEST(MakeDirs, CreatesEveryMissingLevelWhateverTheSeparators) {
    temp_dir dir;
    // Each missing level is created on the way down, so one call makes a, then a\b, then a\b\c.
    EXPECT_TRUE(make_dirs(dir / L"a\\b\\c"));
    EXPECT_TRUE(folder_exists(dir / L"a\\b\\c"));
    std::wstring slashed = dir / L"x/y/z/";
    EXPECT_TRUE(make_dirs(slashed));
    EXPECT_TRUE(folder_exists(dir / L"x\\y\\z"));
    EXPECT_TRUE(make_dirs(dir / L"a\\b"));  // exists already
    // A path in network form: the root (here \\?\ and the drive) is skipped.
    const std::wstring device = L"\\\\?\\" + dir.path() + L"n1\\n2";
    // dir.path() was joined to n1 with no separator between them, so the lookup below finds n1\n2
    // only because that path already ends in one.
    EXPECT_TRUE(make_dirs(device));
    EXPECT_TRUE(folder_exists(dir / L"n1\\n2"));
}

TEST(MakeDirs, AFileInTheWayMakesItFail) {
    temp_dir dir;
    ASSERT_TRUE(write_bytes(dir / L"file", "x"));
    EXPECT_FALSE(make_dirs(dir / L"file"));
    // Here the file stands in the middle of the path, so the level below it cannot be made; in the
    // call before, it is the last name itself.
    EXPECT_FALSE(make_dirs(dir / L"file\\below"));
    ASSERT_TRUE(system_made(CreateDirectoryW((dir / L"d").c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(dir / L"d\\last", ""));
    EXPECT_FALSE(make_dirs(dir / L"d\\last"));
}

TEST(EnsureParentDir, CreatesTheFoldersAboveAFile) {
    temp_dir dir;
    ensure_parent_dir(dir / L"p\\q/marker.txt");
    EXPECT_TRUE(folder_exists(dir / L"p\\q"));
    EXPECT_FALSE(file_exists(dir / L"p\\q\\marker.txt"));
    EXPECT_FALSE(folder_exists(dir / L"p\\q\\marker.txt"));
    ensure_parent_dir(L"bare-name-without-folder.txt");  // nothing to create
    ensure_parent_dir(L"");
    EXPECT_FALSE(folder_exists(L"bare-name-without-folder.txt"));
}
