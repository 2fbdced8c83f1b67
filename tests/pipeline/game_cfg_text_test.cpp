/*
 * Checks how a video mode is derived from the desktop size and how it is written into the game's
 * config text. The mode choice and the text patch are tested on plain values first. The last test
 * runs the byte-level patch, which decodes a file, patches its text and encodes it again.
 */
#include "pipeline/game_cfg_text.h"

#include <gtest/gtest.h>

#include "support/encoded_files.h"

TEST(VideoMode, WorkedValues) {
    struct row {
        std::int32_t w, h, vw, vh;
    };
    // Larger desktops are scaled down to fit 1024x768: 1920x1080 gives 1080 * 1024 / 1920 = 576,
    // and 1366x768 gives 575.7, cut to 575. Sizes that already fit stay as they are. The shape is
    // not always kept, as 1280x1024 gives 1024x768.
    const row rows[] = {
        {1920, 1080, 1024, 576}, {1366, 768, 1024, 575},  {1280, 800, 1024, 640},  {1920, 1200, 1024, 640},
        {2560, 1080, 1024, 432}, {800, 600, 800, 600},    {1024, 768, 1024, 768},  {1600, 1200, 1024, 768},
        {1280, 1024, 1024, 768}, {1024, 1024, 768, 768},  {720, 720, 720, 720},    {1080, 1920, 1024, 768},
        {1000, 1000, 768, 768},  {640, 480, 640, 480},    {320, 240, 320, 240},    {100000, 1, 1024, 768},
        {1, 100000, 1, 768},
    };
    for (const row& r : rows) {
        const video_mode_choice c = choose_video_mode_for(true, r.w, r.h);
        EXPECT_EQ(c.video_width, r.vw) << r.w << "x" << r.h;
        EXPECT_EQ(c.video_height, r.vh) << r.w << "x" << r.h;
    }
}

TEST(VideoMode, UnreadableOrOddDesktops) {
    // When the desktop is reported unreadable, the size passed with it is ignored and logged as
    // 0x0. A zero width is logged the same way, but a negative one is shown as given. All three
    // fall back to 1024x768.
    EXPECT_EQ(video_mode_log_line(choose_video_mode_for(false, 1920, 1080), 16),
              L"Selected VideoMode: 1024x768x16 (desktop=0x0)");
    EXPECT_EQ(video_mode_log_line(choose_video_mode_for(true, 0, 1080), 32),
              L"Selected VideoMode: 1024x768x32 (desktop=0x0)");
    EXPECT_EQ(video_mode_log_line(choose_video_mode_for(true, -5, 1080), 16),
              L"Selected VideoMode: 1024x768x16 (desktop=-5x1080)");
    EXPECT_EQ(video_mode_log_line(choose_video_mode_for(true, 1920, 1080), 16),
              L"Selected VideoMode: 1024x576x16 (desktop=1920x1080)");
}

TEST(GameCfgText, ReplacesEveryMatchInPlaceAndKeepsTheRest) {
    // Keys match without regard to case or leading spaces, and fullscreenX shows that a line need
    // only begin with the key. Lines starting with // or ; stay as they are. The last line has no
    // line end and gains one.
    const std::wstring in =
        L"// config\n  VIDEOMODE=800 600 32\n; VideoMode = 640 480 16\nFullscreen=0\n  keep  \nfullscreenX 9\nSound=1";
    EXPECT_EQ(patch_game_cfg_text(in, 1024, 576, 16, 1),
              L"// config\r\nVideoMode = 1024 576 16\r\n; VideoMode = 640 480 16\r\nFullscreen = 1\r\n  keep  \r\n"
              L"Fullscreen = 1\r\nSound=1\r\n");
}

TEST(GameCfgText, AppendsMissingLinesVideoModeFirst) {
    EXPECT_EQ(patch_game_cfg_text(L"", 1024, 768, 16, 1), L"VideoMode = 1024 768 16\r\nFullscreen = 1\r\n");
    EXPECT_EQ(patch_game_cfg_text(L"a\r\n", 800, 600, 32, 0), L"a\r\nVideoMode = 800 600 32\r\nFullscreen = 0\r\n");
    // Any value other than 0 is written as 1, here 5. The line found is replaced where it stands
    // and the missing one goes to the end, so Fullscreen comes first this time.
    EXPECT_EQ(patch_game_cfg_text(L"fullscreen 0\n", 800, 600, 32, 5), L"Fullscreen = 1\r\nVideoMode = 800 600 32\r\n");
}

TEST(GameCfgText, LineEnds) {
    EXPECT_EQ(patch_game_cfg_text(L"a\nb", 1, 1, 16, 1), L"a\r\nb\r\nVideoMode = 1 1 16\r\nFullscreen = 1\r\n");
    // All carriage returns before a line feed belong to the line end, so "a\r\r\n" is one line;
    // the empty line after it is kept.
    EXPECT_EQ(patch_game_cfg_text(L"a\r\r\n\n", 1, 1, 16, 1), L"a\r\n\r\nVideoMode = 1 1 16\r\nFullscreen = 1\r\n");
}

// The file comes back in the encoding it came in (the ANSI code page only as
// UTF-8), with a mark in front of the first line whatever that line becomes.
TEST(GameCfgText, EncodingsAndFirstLines) {
    struct encoding {
        const char* name;
        // read builds the input file and written the expected output; the two differ only for
        // Windows-1252, which comes back as UTF-8.
        std::string (*read)(std::wstring_view text);
        std::string (*written)(std::wstring_view text);
    };
    const encoding encodings[] = {
        {"UTF-8", utf8_file, utf8_file},
        {"UTF-8 mark", utf8_file_with_mark, utf8_file_with_mark},
        {"UTF-16 LE", utf16_le_file, utf16_le_file},
        {"UTF-16 BE", utf16_be_file, utf16_be_file},
        {"Windows-1252", latin1_file, utf8_file},
    };
    struct first_line {
        const wchar_t* file;
        const wchar_t* patched;
    };
    // The patched line is the first line in two of the cases and a later or appended one in the
    // third, so a mark tied to the old first line would be lost or misplaced.
    const first_line firsts[] = {
        {L"VideoMode=640 480 16\r\nName=Caf\u00E9\r\n", L"VideoMode = 1024 576 16\r\nName=Caf\u00E9\r\nFullscreen = 1\r\n"},
        {L"  fullscreen 0\nVideoMode=1 1 1", L"Fullscreen = 1\r\nVideoMode = 1024 576 16\r\n"},
        {L"Name=Caf\u00E9\r\n", L"Name=Caf\u00E9\r\nVideoMode = 1024 576 16\r\nFullscreen = 1\r\n"},
    };
    for (const encoding& e : encodings) {
        for (const first_line& f : firsts) {
            std::string out;
            ASSERT_TRUE(patch_game_cfg_bytes(e.read(f.file), decode_windows_1252, 1024, 576, 16, 1, &out)) << e.name;
            EXPECT_EQ(out, e.written(f.patched)) << e.name;
        }
    }
    std::string out = "untouched";
    // An empty file is valid: it is taken as UTF-8 without a mark and receives both lines.
    ASSERT_TRUE(patch_game_cfg_bytes("", decode_windows_1252, 800, 600, 16, 0, &out));
    EXPECT_EQ(out, "VideoMode = 800 600 16\r\nFullscreen = 0\r\n");
    // After the UTF-16 mark come three bytes, one and a half units, so the text cannot be decoded.
    // The explicit length of 5 is needed because the zero byte would otherwise end the string
    // early.
    EXPECT_FALSE(patch_game_cfg_bytes(std::string("\xFF\xFEV\0i", 5), decode_windows_1252, 1, 1, 16, 1, &out));
}
