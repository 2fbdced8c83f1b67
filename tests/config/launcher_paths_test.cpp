/*
 * Checks how launcher settings turn into the full paths the launcher works with. Each path test
 * fills a launcher_config, puts a launcher folder into a launcher_paths and lets derive_paths
 * compute the other members from the two. The expected strings pin down the joining rule: an
 * absolute setting is taken as it is, any other is appended to the launcher folder. Two further
 * functions are tested alone: the absolute-path rule and the step from a module path to its
 * folder.
 */
#include "config/launcher_paths.h"

#include <gtest/gtest.h>

namespace {

// dir needs its trailing backslash, because settings are appended with no separator added. The
// result of derive_paths is dropped here, so a test about cut paths must call it directly.
launcher_paths derive(const launcher_config& config, std::wstring dir = L"C:\\Games\\Launcher\\") {
    launcher_paths paths;
    paths.launcher_dir = dir;
    derive_paths(config, &paths);
    return paths;
}

launcher_config x64_config() {
    launcher_config c;
    set_architecture(processor_architecture_amd64, &c);
    return c;
}

}  // namespace

TEST(LauncherPaths, WhatCountsAsAbsolute) {
    for (const wchar_t* abs : {L"D:\\Data\\app", L"D:/Data/app", L"\\\\server\\share\\log.txt", L"\\\\"}) {
        EXPECT_TRUE(is_absolute_setting(abs)) << abs;
    }
    // A drive needs a separator right after its colon, so "D:app" and "D:" fail. The network form
    // needs two backslashes; forward slashes do not count there.
    for (const wchar_t* rel : {L"", L"D:app", L"\\Data\\app", L"/app", L"app", L"//server/share", L"D:"}) {
        EXPECT_FALSE(is_absolute_setting(rel)) << rel;
    }
}

TEST(LauncherPaths, DefaultLayout) {
    const launcher_paths p = derive(x64_config());
    EXPECT_EQ(p.ini_path, L"C:\\Games\\Launcher\\launch-qor-decomp.ini");
    EXPECT_EQ(p.log_path, L"C:\\Games\\Launcher\\log.txt");
    EXPECT_EQ(p.game_output_path, L"C:\\Games\\Launcher\\game-output.txt");
    EXPECT_EQ(p.game_output_old_path, L"C:\\Games\\Launcher\\game-output.old.txt");
    EXPECT_EQ(p.display_record_path, L"C:\\Games\\Launcher\\display-restore.txt");
    EXPECT_EQ(p.template_cfg_path, L"C:\\Games\\Launcher\\qor.cfg");
    EXPECT_EQ(p.gamepad_ini_path, L"C:\\Games\\Launcher\\qor.gptk2.ini");
    EXPECT_EQ(p.assets_path, L"C:\\Games\\Launcher\\gamefiles\\app");
    EXPECT_EQ(p.dialog_path, L"C:\\Games\\Launcher\\gamefiles\\app\\Dialog");
    EXPECT_EQ(p.convert_marker_path, L"C:\\Games\\Launcher\\gamefiles\\app\\converted_dialog.txt");
    EXPECT_EQ(p.intro_marker_path, L"C:\\Games\\Launcher\\gamefiles\\app\\played_intro.txt");
    EXPECT_EQ(p.gamefiles_path, L"C:\\Games\\Launcher\\gamefiles");
    EXPECT_EQ(p.gamedata_path, L"C:\\Games\\Launcher\\gamefiles\\app\\gamedata.bin");
    EXPECT_EQ(p.innoextract_path, L"C:\\Games\\Launcher\\utils\\innoextract.x86_64.exe");
    EXPECT_EQ(p.ffmpeg_path, L"C:\\Games\\Launcher\\utils\\ffmpeg.x86_64.exe");
    EXPECT_EQ(p.game_exe_dir, L"C:\\Games\\Launcher\\");
}

TEST(LauncherPaths, SettingsThatMoveFolders) {
    launcher_config c = x64_config();
    c.assets_dir = L"D:\\Data\\app";
    launcher_paths p = derive(c);
    EXPECT_EQ(p.assets_path, L"D:\\Data\\app");
    EXPECT_EQ(p.gamedata_path, L"D:\\Data\\app\\gamedata.bin");
    EXPECT_EQ(p.intro_marker_path, L"D:\\Data\\app\\played_intro.txt");
    // The dialog folder is a setting of its own and does not follow assets_dir.
    EXPECT_EQ(p.dialog_path, L"C:\\Games\\Launcher\\gamefiles\\app\\Dialog");

    c.assets_dir = L"D:/Data/app";
    EXPECT_EQ(derive(c).assets_path, L"D:/Data/app");
    c.assets_dir = L"D:app";
    EXPECT_EQ(derive(c).assets_path, L"C:\\Games\\Launcher\\D:app");
    // Not absolute, so it is appended unchanged, and the doubled backslash stays in the result.
    c.assets_dir = L"\\Data\\app";
    EXPECT_EQ(derive(c).assets_path, L"C:\\Games\\Launcher\\\\Data\\app");

    c.log_file = L"\\\\server\\share\\log.txt";
    EXPECT_EQ(derive(c).log_path, L"\\\\server\\share\\log.txt");
    EXPECT_EQ(derive(c).game_output_path, L"\\\\server\\share\\game-output.txt");  // beside the log
    EXPECT_EQ(derive(c).display_record_path, L"\\\\server\\share\\display-restore.txt");
    // The relative log path is joined first, then its last name is replaced. The forward slash
    // counts as a separator here, which keeps "logs/" in front of the new name.
    c.log_file = L"logs/launcher.log";
    EXPECT_EQ(derive(c).game_output_old_path, L"C:\\Games\\Launcher\\logs/game-output.old.txt");
    c.dialog_dir = L"";
    EXPECT_EQ(derive(c).dialog_path, L"C:\\Games\\Launcher\\");
}

TEST(LauncherPaths, ToolNamesFollowTheDeviceArchitecture) {
    launcher_config c;
    set_architecture(processor_architecture_arm64, &c);
    EXPECT_EQ(derive(c).ffmpeg_path, L"C:\\Games\\Launcher\\utils\\ffmpeg.aarch64.exe");
    // 0 is the Windows value for 32-bit x86. The second call replaces the ARM64 choice in the same
    // config.
    set_architecture(0, &c);
    EXPECT_EQ(derive(c).innoextract_path, L"C:\\Games\\Launcher\\utils\\innoextract.x86.exe");
}

TEST(LauncherPaths, DeriveReportsACutPath) {
    launcher_config c = x64_config();
    launcher_paths p;
    p.launcher_dir = L"C:\\Games\\";
    EXPECT_TRUE(derive_paths(c, &p));
    // 9 characters of folder plus 1039 make 1048, over the limit of 1039. derive_paths returns
    // false but still stores the cut path.
    c.template_cfg = std::wstring(1039, L'x');
    EXPECT_FALSE(derive_paths(c, &p));
    EXPECT_EQ(p.template_cfg_path.size(), 1039u);
    // A log file deep enough for its own name, but not for the old game output's.
    c = x64_config();
    // The folder part has 3 + 1017 + 1 = 1021 characters. "log.txt" brings it to 1028 and
    // "game-output.txt" to 1036, which both fit; "game-output.old.txt" would need 1040 and loses
    // one.
    c.log_file = L"D:\\" + std::wstring(1017, L'x') + L"\\log.txt";
    EXPECT_FALSE(derive_paths(c, &p));
    EXPECT_EQ(p.game_output_path.size(), 1036u);
    EXPECT_EQ(p.game_output_old_path.size(), 1039u);
}

TEST(LauncherPaths, LauncherDirFromModulePath) {
    EXPECT_EQ(launcher_dir_from_module_path(L"C:\\Games\\Launcher\\launcher.exe"), L"C:\\Games\\Launcher\\");
    // Only a backslash ends the folder part; without one the text comes back whole.
    EXPECT_EQ(launcher_dir_from_module_path(L"C:/Games/launcher.exe"), L"C:/Games/launcher.exe");
    EXPECT_EQ(launcher_dir_from_module_path(L"launcher.exe"), L"launcher.exe");
}
