// The folder walk on a real tree: what it gives, in which order, and how it
// fails. (Deep trees and links: the tree copy's and removal's tests.)
#include "common/folder_walk_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/broken_listing_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

std::size_t position(const std::vector<std::wstring>& steps, const std::wstring& step) {
    return static_cast<std::size_t>(std::find(steps.begin(), steps.end(), step) - steps.begin());
}

}  // namespace

TEST(FolderWalk, GivesEachFolderBeforeAndAfterItsContentsAndPassesByOnesNotEntered) {
    temp_dir dir;
    const std::wstring top = dir / L"top";
    for (const wchar_t* folder : {L"", L"\\a", L"\\a\\inner", L"\\b"})
        ASSERT_TRUE(system_made(CreateDirectoryW((top + folder).c_str(), nullptr), "CreateDirectoryW"));
    for (const wchar_t* file : {L"\\z.txt", L"\\a\\x.txt", L"\\b\\y.txt"}) ASSERT_TRUE(write_bytes(top + file, ""));

    // Each level's record here is its folder's name.
    folder_walk<std::wstring> walk;
    ASSERT_TRUE(walk_enter(&walk, top, L"top"));
    std::vector<std::wstring> steps;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        const walk_level<std::wstring>& level = walk.levels.back();
        const std::wstring name = level.listing.entry.cFileName;
        if (step == walk_step::folder_done) {
            EXPECT_FALSE(level.listing.find) << level.extra;  // closed, so the folder can go
            steps.push_back(L"done " + level.extra);
        } else if (step == walk_step::file) {
            steps.push_back(L"file " + name);
        } else {
            steps.push_back(L"folder " + name);
            if (name != L"b") {
                ASSERT_TRUE(walk_enter(&walk, level.path + L"\\" + name, name));
            }
        }
    }

    std::vector<std::wstring> sorted = steps;
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::wstring> expected = {L"done a",     L"done inner", L"done top",     L"file x.txt",
                                                L"file z.txt", L"folder a",   L"folder b",     L"folder inner"};
    EXPECT_EQ(sorted, expected);  // no ".", "..", nor anything inside b
    EXPECT_LT(position(steps, L"folder a"), position(steps, L"file x.txt"));
    EXPECT_LT(position(steps, L"folder inner"), position(steps, L"done inner"));
    EXPECT_LT(position(steps, L"done inner"), position(steps, L"done a"));
    EXPECT_LT(position(steps, L"file x.txt"), position(steps, L"done a"));
    EXPECT_EQ(steps.back(), L"done top");
    EXPECT_TRUE(walk.levels.empty());
    EXPECT_EQ(walk_next(&walk), walk_step::end);
}

TEST(FolderWalk, AFolderThatCannotBeListedIsNotEnteredAndSaysWhy) {
    temp_dir dir;
    const struct {
        std::wstring folder;
        DWORD error;
    } cases[] = {
        {dir / L"absent", ERROR_PATH_NOT_FOUND},
        // "\*" no longer fits in 1039 units.
        {dir.path() + std::wstring(1038 - dir.path().size(), L'x'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const auto& c : cases) {
        folder_walk<int> walk;
        SetLastError(0);
        EXPECT_FALSE(walk_enter(&walk, c.folder, 1)) << c.folder.size();
        EXPECT_EQ(GetLastError(), c.error) << c.folder.size();
        EXPECT_EQ(walk_next(&walk), walk_step::end);
    }
    folder_listing listing;
    EXPECT_FALSE(open_listing(dir / L"*.wav", &listing));  // nothing matches
    EXPECT_FALSE(next_listed(&listing));
}

// A listing that breaks off is not the end of the folder: both the listing
// and the walk say so, with the system's reason.
TEST(FolderWalk, AReadErrorInTheMiddleOfAFolderIsAFailureNotItsEnd) {
    temp_dir dir;
    const std::wstring top = dir / L"top";
    ASSERT_TRUE(system_made(CreateDirectoryW(top.c_str(), nullptr), "CreateDirectoryW"));
    for (const wchar_t* file : {L"\\1", L"\\2", L"\\3", L"\\4"}) ASSERT_TRUE(write_bytes(top + file, ""));

    folder_listing listing;
    ASSERT_TRUE(open_listing(top + L"\\*", &listing));
    while (next_listed(&listing)) {
    }
    EXPECT_EQ(listing.read_error, static_cast<DWORD>(ERROR_SUCCESS));  // the real end

    const broken_listings broken(3);  // ".", "..", "1" (or whichever comes first), then the error
    ASSERT_TRUE(open_listing(top + L"\\*", &listing));
    int listed = 0;
    while (next_listed(&listing)) ++listed;
    EXPECT_LT(listed, 4);
    EXPECT_EQ(listing.read_error, static_cast<DWORD>(ERROR_NETNAME_DELETED));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NETNAME_DELETED));
    EXPECT_FALSE(listing.find);

    folder_walk<int> walk;
    ASSERT_TRUE(walk_enter(&walk, top, 7));
    walk_step step = walk_next(&walk);
    while (step == walk_step::file) step = walk_next(&walk);
    EXPECT_EQ(step, walk_step::failed);
    ASSERT_EQ(walk.levels.size(), 1u);  // still there to be named
    EXPECT_EQ(walk.levels.back().path, top);
    EXPECT_EQ(walk_next(&walk), walk_step::end);
    EXPECT_TRUE(walk.levels.empty());
}
