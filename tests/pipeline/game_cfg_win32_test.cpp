/*
 * Checks how qor.cfg comes from the template into the assets folder and how its video lines are
 * set there. prepare_game_cfg makes the copy if there is none and hands back its path;
 * patch_game_cfg then rewrites or appends the VideoMode and Fullscreen lines from the chosen mode
 * and the config. The tests use real files in a temporary folder and provoke failures with open
 * handles, attributes and folders in the way. What must hold throughout is that a failure leaves
 * either the old file or none, never a partial one.
 */
#include "pipeline/game_cfg_win32.h"

#include <gtest/gtest.h>

#include "common/unique_handle.h"
#include "common/file_io_win32.h"
#include "support/encoded_files.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"

namespace {

// The template path lies beside the launcher and the assets folder exists but is empty, so each
// test starts without a copy. Neither file is written here; a test that needs one writes it.
struct cfg_folder {
    temp_dir dir;
    launcher_paths paths;
    cfg_folder() {
        paths.launcher_dir = dir.path();
        paths.template_cfg_path = dir / L"qor.cfg";
        paths.assets_path = dir / L"app";
        // Tests that patch without prepare_game_cfg write app\qor.cfg directly, which needs this
        // folder to exist.
        CreateDirectoryW(paths.assets_path.c_str(), nullptr);
    }
};

}  // namespace

TEST(GameCfg, TemplateIsCopiedOnceUnderTheNameQorCfg) {
    log_capture log;
    cfg_folder f;
    // A different name than the copy's, to show that the name qor.cfg is fixed and not taken from
    // the template.
    f.paths.template_cfg_path = f.dir / L"default.cfg";
    std::wstring assets_cfg;
    // No template has been written yet, so this call fails and gives the single error line checked
    // at the end.
    EXPECT_FALSE(prepare_game_cfg(f.paths, &assets_cfg));
    ASSERT_TRUE(write_bytes(f.paths.template_cfg_path, "VideoMode = 1 1 1\r\n"));
    ASSERT_TRUE(prepare_game_cfg(f.paths, &assets_cfg));
    EXPECT_EQ(assets_cfg, f.dir / L"app\\qor.cfg");
    EXPECT_EQ(read_bytes(assets_cfg), "VideoMode = 1 1 1\r\n");
    ASSERT_TRUE(write_bytes(assets_cfg, "mine\r\n"));
    ASSERT_TRUE(prepare_game_cfg(f.paths, &assets_cfg));
    EXPECT_EQ(read_bytes(assets_cfg), "mine\r\n");  // an existing copy is kept
    EXPECT_EQ(log.text(), "ERROR: template qor.cfg missing next to launcher.\r\n");
}

// A template shipped read-only (from a read-only medium or archive) must not
// make the copy unpatchable.
TEST(GameCfg, AReadOnlyTemplateGivesACopyThatCanBePatched) {
    log_capture log;
    cfg_folder f;
    ASSERT_TRUE(write_bytes(f.paths.template_cfg_path, "VideoMode = 1 1 1\r\n"));
    ASSERT_TRUE(system_made(SetFileAttributesW(f.paths.template_cfg_path.c_str(), FILE_ATTRIBUTE_READONLY),
                            "SetFileAttributesW"));
    std::wstring assets_cfg;
    ASSERT_TRUE(prepare_game_cfg(f.paths, &assets_cfg));
    // This also fails if the copy is missing: INVALID_FILE_ATTRIBUTES has all bits set, the
    // read-only bit included.
    EXPECT_FALSE(GetFileAttributesW(assets_cfg.c_str()) & FILE_ATTRIBUTE_READONLY);
    launcher_config config;
    config.fullscreen = 0;
    config.bits = 32;
    EXPECT_TRUE(patch_game_cfg(assets_cfg, choose_video_mode_for(true, 800, 600), config, launch_reporter{}));
    EXPECT_EQ(read_bytes(assets_cfg), "VideoMode = 800 600 32\r\nFullscreen = 0\r\n");
    EXPECT_TRUE(GetFileAttributesW(f.paths.template_cfg_path.c_str()) & FILE_ATTRIBUTE_READONLY);  // left as it was
    // Windows refuses to delete a read-only file, so the attribute has to go before the temporary
    // folder is removed.
    SetFileAttributesW(f.paths.template_cfg_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(log.text(), "");
}

TEST(GameCfg, FolderInTheWayOfTheCopy) {
    log_capture log;
    cfg_folder f;
    ASSERT_TRUE(write_bytes(f.paths.template_cfg_path, "x\r\n"));
    // A folder under the copy's own name: it is no usable existing copy, and no file can be put in
    // its place.
    CreateDirectoryW((f.dir / L"app\\qor.cfg").c_str(), nullptr);
    std::wstring assets_cfg;
    EXPECT_FALSE(prepare_game_cfg(f.paths, &assets_cfg));
    EXPECT_NE(log.text().find("ERROR: failed to copy template qor.cfg into assets.\r\n"), std::string::npos);
    // Written through a temporary file, which goes with the failure.
    WIN32_FIND_DATAW data;
    // INVALID_HANDLE_VALUE means that nothing in the folder starts with a tilde. data is filled
    // only when something was found, which is why the message below tests the handle first.
    const HANDLE find = FindFirstFileW((f.dir / L"app\\~*").c_str(), &data);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "left behind: " << (find != INVALID_HANDLE_VALUE ? data.cFileName : L"");
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

// A template held by a program that shares no reading is not copied at all:
// no empty or cut qor.cfg stays for later launches to keep.
TEST(GameCfg, ATemplateThatCannotBeReadLeavesNoCopy) {
    log_capture log;
    cfg_folder f;
    ASSERT_TRUE(write_bytes(f.paths.template_cfg_path, "VideoMode = 1 1 1\r\n"));
    // Share mode 0 makes every other open of the template fail for as long as holder lives, which
    // is to the end of the test.
    const unique_hfile holder(
        CreateFileW(f.paths.template_cfg_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    std::wstring assets_cfg;
    EXPECT_FALSE(prepare_game_cfg(f.paths, &assets_cfg));
    EXPECT_EQ(GetFileAttributesW(assets_cfg.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(log.text().find("ERROR: failed to copy template qor.cfg into assets.\r\n"), std::string::npos);
}

TEST(GameCfg, CopyAndPatchPastMaxPath) {
    log_capture log;
    cfg_folder f;
    // 120 + 1 + 120 is 241 characters below the temporary folder, and \qor.cfg adds 8. Each folder
    // name alone stays within the 255 characters a file system allows.
    f.paths.assets_path = f.dir / (std::wstring(120, L'a') + L"\\" + std::wstring(120, L'b'));
    ASSERT_TRUE(system_made(make_dirs(f.paths.assets_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.paths.template_cfg_path, "VideoMode = 1 1 1\r\n"));
    std::wstring assets_cfg;
    ASSERT_TRUE(prepare_game_cfg(f.paths, &assets_cfg));
    // Guards the test itself: with a path inside MAX_PATH, which is 260, the rest would prove
    // nothing about long paths.
    ASSERT_GT(assets_cfg.size(), 260u);
    launcher_config config;
    config.fullscreen = 1;
    config.bits = 16;
    ASSERT_TRUE(patch_game_cfg(assets_cfg, choose_video_mode_for(true, 800, 600), config, launch_reporter{}));
    EXPECT_EQ(read_bytes(assets_cfg), "VideoMode = 800 600 16\r\nFullscreen = 1\r\n");
    EXPECT_EQ(log.text(), "");
}

TEST(GameCfg, PatchRewritesTwoLinesInTheFilesOwnEncoding) {
    log_capture log;
    cfg_folder f;
    const std::wstring cfg = f.dir / L"app\\qor.cfg";
    // Several cases in one file: the lone byte E9 is not valid UTF-8, the lines end in a bare LF,
    // the key is indented and in capitals, fullscreen occurs twice, and the last line has no end.
    ASSERT_TRUE(write_bytes(cfg, "Name=Caf\xE9\n  VIDEOMODE=800 600 32\nfullscreen=0\nfullscreen=0"));
    launcher_config config;
    config.fullscreen = 1;
    config.bits = 16;
    // 1920x1080 becomes 1024x576, the same 16:9 shape at a smaller size: 1080 * 1024 / 1920 is
    // 576.
    ASSERT_TRUE(patch_game_cfg(cfg, choose_video_mode_for(true, 1920, 1080), config, launch_reporter{}));
    // The E9 is now C3 A9, its UTF-8 form, and all lines end in CR LF. Both fullscreen lines are
    // rewritten in place, so no old value is left behind.
    EXPECT_EQ(read_bytes(cfg),
              "Name=Caf\xC3\xA9\r\nVideoMode = 1024 576 16\r\nFullscreen = 1\r\nFullscreen = 1\r\n");
    ASSERT_TRUE(write_bytes(cfg, ""));
    ASSERT_TRUE(patch_game_cfg(cfg, choose_video_mode_for(true, 800, 600), config, launch_reporter{}));
    EXPECT_EQ(read_bytes(cfg), "VideoMode = 800 600 16\r\nFullscreen = 1\r\n");
    // Notepad's "Unicode" stays UTF-16 with its mark.
    ASSERT_TRUE(write_bytes(cfg, utf16_le_file(L"VideoMode=1 1 1\r\nName=Caf\u00E9\r\n")));
    ASSERT_TRUE(patch_game_cfg(cfg, choose_video_mode_for(true, 800, 600), config, launch_reporter{}));
    // VideoMode keeps its place, the Name line passes unchanged, and Fullscreen is appended
    // because the file had none.
    EXPECT_EQ(read_bytes(cfg), utf16_le_file(L"VideoMode = 800 600 16\r\nName=Caf\u00E9\r\nFullscreen = 1\r\n"));
    EXPECT_EQ(log.text(), "");
}

TEST(GameCfg, AFileAnEditorHoldsOpenIsPatchedInPlace) {
    log_capture log;
    cfg_folder f;
    const std::wstring cfg = f.dir / L"app\\qor.cfg";
    ASSERT_TRUE(write_bytes(cfg, "Fullscreen=0\r\n"));
    // Shares reading and writing but not deleting. The file therefore cannot be replaced by
    // another one while this handle is open, but it can still be written to.
    unique_hfile editor(
        CreateFileW(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(editor, "CreateFileW"));
    ASSERT_TRUE(patch_game_cfg(cfg, choose_video_mode_for(true, 800, 600), launcher_config{}, launch_reporter{}));
    // A default launcher_config gives full screen and 16 bits. The line already there stays first
    // and the missing one is added after it.
    EXPECT_EQ(read_bytes(cfg), "Fullscreen = 1\r\nVideoMode = 800 600 16\r\n");
    EXPECT_EQ(to_wide(log.text()).rfind(L"WARNING: " + cfg + L" could not be replaced; it was written in place "
                                        L"(GetLastError=", 0), 0u) << log.text();
}

TEST(GameCfg, FailedPatchKeepsTheOldFileWhole) {
    log_capture log;
    cfg_folder f;
    const std::wstring cfg = f.dir / L"app\\qor.cfg";
    ASSERT_TRUE(write_bytes(cfg, "VideoMode = 640 480 16\r\nSound=1\r\n"));
    {
        // Shares reading only, so both ways are closed: replacing the file and writing it in
        // place. The inner block closes the handle before the content is checked.
        unique_hfile holder(CreateFileW(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(holder, "CreateFileW"));
        EXPECT_FALSE(patch_game_cfg(cfg, choose_video_mode_for(true, 1920, 1080), launcher_config{}, launch_reporter{}));
    }
    EXPECT_EQ(read_bytes(cfg), "VideoMode = 640 480 16\r\nSound=1\r\n");
    EXPECT_NE(log.text().find("ERROR: failed to patch qor.cfg.\r\n"), std::string::npos);
    // A file that does not exist is a failure as well, not an empty file to fill as in the
    // encoding test.
    EXPECT_FALSE(patch_game_cfg(f.dir / L"app\\missing.cfg", choose_video_mode_for(true, 800, 600), launcher_config{}, launch_reporter{}));
}
