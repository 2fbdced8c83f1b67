/*
 * Checks two text rules for replacing a file: the name of the temporary file put in the target's
 * folder, and the readable form of an extended path.
 */
#include "common/replace_paths.h"

#include <gtest/gtest.h>

TEST(ReplacePaths, TemporaryFileIsShortAndBesideTheTarget) {
    // The number is written in lowercase hex without leading zeros, so the name is 13 units at its
    // longest.
    EXPECT_EQ(temporary_path_beside(L"\\\\?\\C:\\Games\\Qor\\launch-qor-decomp.ini", 0x1A2C),
              L"\\\\?\\C:\\Games\\Qor\\~1a2c.tmp");
    EXPECT_EQ(temporary_path_beside(L"C:\\a\\qor.cfg", 0xFFFFFFFF), L"C:\\a\\~ffffffff.tmp");
    EXPECT_EQ(temporary_path_beside(L"qor.cfg", 0), L"~0.tmp");
    // A settings path one short of MAX_PATH still leaves room for its temporary file.
    const std::wstring folder = L"C:\\" + std::wstring(259 - 3 - 22, L'f') + L"\\";
    const std::wstring settings = folder + L"launch-qor-decomp.ini";
    ASSERT_EQ(settings.size(), 259u);
    // The folder takes 238 units, so 238 + 13 gives 251.
    EXPECT_LT(temporary_path_beside(settings, 0xFFFFFFFF).size(), 260u);
}

TEST(ReplacePaths, FinalPathsInTheFormAPlayerReads) {
    const struct {
        const wchar_t* final_path;
        const wchar_t* plain;
    } rows[] = {
        {L"\\\\?\\C:\\Games\\qor.cfg", L"C:\\Games\\qor.cfg"},
        {L"\\\\?\\UNC\\server\\share\\qor.cfg", L"\\\\server\\share\\qor.cfg"},
        {L"C:\\Games\\qor.cfg", L"C:\\Games\\qor.cfg"},
        {L"\\\\server\\share\\qor.cfg", L"\\\\server\\share\\qor.cfg"},
    };
    // The extended prefix is dropped, and its UNC form becomes two backslashes again; other paths
    // come back unchanged.
    for (const auto& r : rows) EXPECT_EQ(plain_path_form(r.final_path), r.plain) << r.final_path;
}
