/*
 * Checks, with no disk access of its own, the three steps of a free-space check: finding the root
 * of a folder's drive or share, comparing free bytes with the threshold, and wording the message
 * shown when they fall short. The expected texts are exact, so a change of wording or rounding
 * shows up here.
 */
#include "gamedata/disk_space.h"

#include <gtest/gtest.h>

TEST(DriveRoot, DrivesAndSharesOnly) {
    struct row {
        std::wstring_view dir;
        std::optional<std::wstring> root;
    };
    // The root is the share, a backslash and the terminator in 1040 units.
    const std::wstring longest_share = L"\\\\server\\" + std::wstring(1029, L's');  // 1038 units
    // One unit more: 1039, plus backslash and terminator, makes 1041 and no longer fits, while
    // longest_share fills exactly 1040.
    const std::wstring long_share = longest_share + L's';
    // A drive needs its separator: "C:" and "C:Games" are relative to the current folder on that
    // drive, so they name no root.
    const row rows[] = {
        {L"C:\\Games\\Qor\\", L"C:\\"},
        {L"C:/Games/Qor/", L"C:\\"},  // always a backslash
        {L"d:\\", L"d:\\"},
        {L"C:", std::nullopt},
        {L"C:Games", std::nullopt},
        {L"\\\\server\\share\\games\\", L"\\\\server\\share\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"\\\\server", std::nullopt},
        {L"\\\\", std::nullopt},
        {L"//server/share/", std::nullopt},
        {L"\\Games\\Qor", std::nullopt},
        {L"Games\\Qor", std::nullopt},
        {L"", std::nullopt},
        {long_share, std::nullopt},
        {longest_share, longest_share + L"\\"},
    };
    // Cut to 40 units so that a failing thousand-unit share stays readable.
    for (const row& r : rows) EXPECT_EQ(drive_root_of(r.dir), r.root) << std::wstring(r.dir.substr(0, 40));
}

TEST(FreeSpace, ThresholdIs700MiB) {
    // 700 * 1048576 = 734003200, so this is one byte short.
    EXPECT_FALSE(has_room(734003199));
    EXPECT_TRUE(has_room(734003200));
    EXPECT_TRUE(has_room(5ull << 30));
    EXPECT_FALSE(has_room(0));
}

TEST(FreeSpace, MessageShowsWholeMiBRoundedDown) {
    EXPECT_EQ(low_space_message(734003199),
              L"Not enough free disk space on the launcher drive.\n\nRequired: 700 MB\nAvailable: 699 MB\n\n"
              L"Please free some space and try again.");
    EXPECT_NE(low_space_message(0).find(L"Available: 0 MB\n"), std::wstring::npos);
    EXPECT_NE(low_space_message(1048575).find(L"Available: 0 MB\n"), std::wstring::npos);
    // The largest 64-bit count, 2^64 - 1, gives 2^44 - 1 whole MiB.
    EXPECT_NE(low_space_message(~0ull).find(L"Available: 17592186044415 MB\n"), std::wstring::npos);
}

// A setup's listing says what its files take, and the box says so.
TEST(FreeSpace, MessageSaysWhatTheSetupLists) {
    // The 70000 bytes over 600 MiB make the required figure round up to 601, while the listed size
    // stays 600.
    const space_need listed{(600ull << 20) + 70000, space_reason::setup_listing, 600ull << 20};
    EXPECT_EQ(low_space_message(5ull << 20, listed),
              L"Not enough free disk space on the launcher drive.\n\nThe setup lists 600 MB of files to unpack.\n\n"
              L"Required: 601 MB\nAvailable: 5 MB\n\nPlease free some space and try again.");
    const space_need copied{(1200ull << 20) + 70000, space_reason::setup_listing_copied, 600ull << 20};
    EXPECT_NE(low_space_message(5ull << 20, copied).find(L"copied to the game folder on another drive"),
              std::wstring::npos);
    EXPECT_NE(low_space_message(5ull << 20, copied).find(L"Required: 1201 MB\n"), std::wstring::npos);
}
