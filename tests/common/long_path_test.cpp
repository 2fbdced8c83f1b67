#include "common/long_path.h"

#include <gtest/gtest.h>

#include <string>

TEST(LongPath, ExtendedFormsOfEveryKindOfPath) {
    struct row {
        std::wstring_view path;
        std::wstring_view extended;  // empty: returned as given
    };
    const row rows[] = {
        // Drives: separators made backslashes, "." and ".." resolved, empty names dropped.
        {L"D:\\Games\\qor\\gamefiles", L"\\\\?\\D:\\Games\\qor\\gamefiles"},
        {L"d:/Games/qor", L"\\\\?\\d:\\Games\\qor"},
        {L"D:\\Games\\qor\\", L"\\\\?\\D:\\Games\\qor\\"},  // a trailing separator stays
        {L"D:\\Games\\\\qor//app", L"\\\\?\\D:\\Games\\qor\\app"},
        {L"D:\\Games\\.\\qor\\..\\other\\app", L"\\\\?\\D:\\Games\\other\\app"},
        {L"D:\\Games\\qor\\..", L"\\\\?\\D:\\Games"},
        {L"D:\\Games\\qor\\.\\", L"\\\\?\\D:\\Games\\qor\\"},
        {L"D:\\Games\\..", L"\\\\?\\D:\\"},  // the root keeps its separator
        {L"D:\\", L"\\\\?\\D:\\"},
        {L"D:\\Games\\*.wav", L"\\\\?\\D:\\Games\\*.wav"},  // listing patterns too
        {L"D:\\...\\x", L""},   // "..." is a name here, but the usual reading drops its dots
        {L"D:\\Games\\..\\..\\x", L""},  // above the root
        {L"D:\\Games\\qor.\\x", L""},   // the usual reading drops a trailing dot,
        {L"D:\\Games\\qor ", L""},      // and a trailing space
        {L"1:\\Games", L""},
        // Network paths: server and share stay the root.
        {L"\\\\server\\share\\Games\\qor", L"\\\\?\\UNC\\server\\share\\Games\\qor"},
        {L"\\\\server/share/Games/./qor", L"\\\\?\\UNC\\server\\share\\Games\\qor"},
        {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {L"\\\\server\\share\\", L"\\\\?\\UNC\\server\\share\\"},
        {L"\\\\server\\share\\Games\\..", L"\\\\?\\UNC\\server\\share"},
        {L"\\\\server\\share\\..\\other", L""},  // .. would leave the share
        {L"\\\\server\\..\\x", L""},
        {L"\\\\server\\\\x", L""},  // no share name
        {L"\\\\\\share\\x", L""},   // no server name
        {L"\\\\server", L""},
        // Left alone: already extended or a device, relative, rooted without a drive.
        {L"\\\\?\\D:\\Games\\..\\x", L""},
        {L"\\\\?\\UNC\\server\\share\\x", L""},
        {L"\\\\.\\pipe\\qor", L""},
        {L"\\??\\D:\\x", L""},
        {L"Games\\qor", L""},
        {L"..\\qor", L""},
        {L"D:Games", L""},
        {L"\\Games\\qor", L""},
        {L"//server/share/x", L""},
        {L"", L""},
    };
    for (const row& r : rows) {
        const std::wstring expected(r.extended.empty() ? r.path : r.extended);
        EXPECT_EQ(extended_length_path(r.path), expected) << std::wstring(r.path);
    }
}

TEST(LongPath, OnlyPathsThatReachTheThresholdGoInTheirExtendedForm) {
    const std::wstring root = L"D:\\";
    const std::wstring below = root + std::wstring(long_path_threshold - 1 - root.size(), L'a');
    const std::wstring at = below + L"b";
    ASSERT_EQ(at.size(), long_path_threshold);
    EXPECT_EQ(system_path(below), below);
    EXPECT_EQ(system_path(below + L"/./"), L"\\\\?\\" + below + L"\\");
    EXPECT_EQ(system_path(at), L"\\\\?\\" + at);
    // A long path without an extended form goes as it is: only the system
    // can read it, where its long-path policy is on.
    const std::wstring relative(600, L'a');
    EXPECT_EQ(system_path(relative), relative);
    EXPECT_EQ(system_path(at + L"\\..\\..\\.."), at + L"\\..\\..\\..");
}
