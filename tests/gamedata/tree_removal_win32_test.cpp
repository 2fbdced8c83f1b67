// The removal of the scratch folder, on real trees in temporary folders.
#include "gamedata/tree_removal_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/links_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// Builds real folder trees with Win32 calls, hands their root to remove_folder_tree and then asks
// the file system what is gone and what is left. The trees carry hidden and read-only entries, a
// chain of folders close to the path limit, or links that lead out of the tree. The existence
// check reads attributes, so it covers files, folders and the links themselves without following
// them.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(TreeRemoval, RemovesEverythingBelowIncludingReadOnlyEntries) {
    temp_dir dir;
    const std::wstring root = dir / L".qor-installer-extract";
    // The empty suffix makes the root itself, and parents stand before children because
    // CreateDirectoryW makes one level per call.
    for (const wchar_t* folder : {L"", L"\\app", L"\\app\\Dialog", L"\\empty"}) {
        ASSERT_TRUE(system_made(CreateDirectoryW((root + folder).c_str(), nullptr), "CreateDirectoryW"));
    }
    ASSERT_TRUE(write_bytes(root + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(write_bytes(root + L"\\app\\Dialog\\a.wav", "a"));
    ASSERT_TRUE(write_bytes(root + L"\\app\\ro.txt", "r"));
    // DeleteFileW refuses a file with this attribute, so the removal has to deal with it first.
    ASSERT_TRUE(system_made(SetFileAttributesW((root + L"\\app\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY),
                            "SetFileAttributesW"));
    ASSERT_TRUE(
        system_made(SetFileAttributesW((root + L"\\app").c_str(), FILE_ATTRIBUTE_HIDDEN), "SetFileAttributesW"));
    ASSERT_TRUE(write_bytes(dir / L"beside.txt", "beside"));

    EXPECT_TRUE(remove_folder_tree(root + L"\\"));
    EXPECT_FALSE(exists(root));
    EXPECT_EQ(read_bytes(dir / L"beside.txt"), "beside");
    EXPECT_TRUE(remove_folder_tree(root));  // nothing there: nothing to do
    // A plain file is refused and keeps its contents.
    EXPECT_FALSE(remove_folder_tree(dir / L"beside.txt"));
    EXPECT_EQ(read_bytes(dir / L"beside.txt"), "beside");
}

TEST(TreeRemoval, ATreeAsDeepAsThePathsAllowNeedsNoDeepStack) {
    // Ten-letter levels up to the 1039-unit limit (about 90 of them: Wine
    // takes milliseconds a call this deep, and the removal makes several).
    temp_dir dir;
    const std::wstring root = dir / L"scratch";
    std::wstring deep = root;
    ASSERT_TRUE(system_made(CreateDirectoryW(deep.c_str(), nullptr), "CreateDirectoryW"));
    // A level adds 11 units and "\x.bin" needs 6 more. At 1022 units one more level still fits
    // (1022 + 17 = 1039); at 1033 the loop ends, and the file's path is exactly 1039.
    while (deep.size() + 11 + 6 <= 1039) {
        deep += L"\\abcdefghij";
        ASSERT_TRUE(system_made(CreateDirectoryW(deep.c_str(), nullptr), "CreateDirectoryW")) << deep.size();
    }
    ASSERT_TRUE(write_bytes(deep + L"\\x.bin", "deep"));
    bool removed = false;
    ASSERT_TRUE(run_on_small_stack([&] { removed = remove_folder_tree(root); }));
    EXPECT_TRUE(removed);
    EXPECT_FALSE(exists(root));
}

TEST(TreeRemoval, LinksInsideAreRemovedNeverWhatTheyPointTo) {
    temp_dir dir;
    temp_dir outside;
    const std::wstring root = dir / L"scratch";
    ASSERT_TRUE(system_made(CreateDirectoryW(root.c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(system_made(CreateDirectoryW((outside / L"empty").c_str(), nullptr), "CreateDirectoryW"));
    ASSERT_TRUE(write_bytes(outside / L"keep.txt", "keep"));
    ASSERT_TRUE(write_bytes(root + L"\\extracted.bin", "x"));
    // Drops the backslash that ends the temp_dir path, so the link's target is the bare folder.
    const std::wstring outside_folder = outside.path().substr(0, outside.path().size() - 1);
    if (!make_symbolic_link(root + L"\\to-folder", outside_folder, true) ||
        !make_symbolic_link(root + L"\\to-empty", outside / L"empty", true) ||
        !make_symbolic_link(root + L"\\to-file", outside / L"keep.txt", false)) {
        GTEST_SKIP() << "this system makes no links";
    }

    // Kept, not asserted: either result is accepted, but the checks on the link targets must hold
    // for both.
    const bool removed = remove_folder_tree(root);

    EXPECT_EQ(read_bytes(outside / L"keep.txt"), "keep");
    EXPECT_TRUE(folder_exists(outside / L"empty"));
    EXPECT_FALSE(exists(root + L"\\extracted.bin"));
    // Windows removes the links themselves. Wine can only reach what a Unix
    // link points to, so there the links stay, and the folder with them.
    for (const wchar_t* link : {L"\\to-folder", L"\\to-empty", L"\\to-file"}) {
        // The result must match the disk: true needs all three links gone, false needs all three
        // still there.
        EXPECT_EQ(exists(root + link), !removed) << link;
    }
}
