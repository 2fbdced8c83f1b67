/*
 * Checks how the [launcher] section becomes a launcher_config: defaults, number limits, words for
 * booleans, duplicates and text lengths. Most tests pass a settings text to read, which parses it
 * and fills a fresh config, and then compare the fields. A bad value leads to a default or a limit
 * and never to a failed read. The architecture table is separate and goes through set_architecture
 * alone.
 */
#include "config/launcher_config.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT_TRUE because gtest's fatal assertions work only in functions that return void. After
// a failed parse the config is still read and returned.
launcher_config read(std::wstring_view text) {
    ini_document doc;
    EXPECT_TRUE(ini_parse_text(text, &doc));
    launcher_config config;
    read_launcher_config(doc, &config);
    return config;
}

}  // namespace

TEST(LauncherConfig, DefaultsWithoutASection) {
    // The bits=32 stands in another section and must not be picked up, so bits stays 16.
    const launcher_config c = read(L"[other]\nbits=32\n");
    EXPECT_FALSE(c.hide_when_ready);
    EXPECT_EQ(c.ring_buffer_bytes, 1048576);
    EXPECT_TRUE(c.convert_dialog);
    EXPECT_EQ(c.convert_marker, L"gamefiles\\app\\converted_dialog.txt");
    EXPECT_EQ(c.dialog_dir, L"gamefiles\\app\\Dialog");
    EXPECT_EQ(c.assets_dir, L"gamefiles\\app");
    EXPECT_EQ(c.template_cfg, L"qor.cfg");
    EXPECT_EQ(c.log_file, L"log.txt");
    EXPECT_EQ(c.fullscreen, 1);
    EXPECT_EQ(c.bits, 16);
    EXPECT_EQ(c.system_resolution, L"native");
    EXPECT_EQ(c.language, L"auto");
    EXPECT_EQ(c.data_language, L"");
}

TEST(LauncherConfig, NumberRules) {
    struct row {
        const wchar_t* line;
        std::int32_t ring, fullscreen, bits;
    };
    // Zero, negative numbers and "1M" give the default of 1048576 for the ring buffer, while a
    // number that is too large is lowered to 67108864. For fullscreen, 2 and -1 give the default
    // 1, and only 0 turns it off.
    const row rows[] = {
        {L"ring_buffer_bytes=0", 1048576, 1, 16},  {L"ring_buffer_bytes=-5", 1048576, 1, 16},
        {L"ring_buffer_bytes=1M", 1048576, 1, 16}, {L"ring_buffer_bytes=4096", 4096, 1, 16},
        {L"fullscreen=true", 1048576, 1, 16},      {L"fullscreen=0", 1048576, 0, 16},
        {L"fullscreen=2", 1048576, 1, 16},         {L"fullscreen=-1", 1048576, 1, 16},
        {L"bits=0", 1048576, 1, 16},               {L"bits=32", 1048576, 1, 32},
        {L"BITS=24", 1048576, 1, 24},
        {L"ring_buffer_bytes=67108864", 67108864, 1, 16},  {L"ring_buffer_bytes=67108865", 67108864, 1, 16},
        {L"ring_buffer_bytes=2147483647", 67108864, 1, 16},
    };
    for (const row& r : rows) {
        // The section is written in capitals, and one row has BITS, so names must match in any
        // case.
        const launcher_config c = read(std::wstring(L"[LAUNCHER]\n") + r.line + L"\n");
        EXPECT_EQ(c.ring_buffer_bytes, r.ring) << r.line;
        EXPECT_EQ(c.fullscreen, r.fullscreen) << r.line;
        EXPECT_EQ(c.bits, r.bits) << r.line;
        // The flag tells a lowered number from one that was allowed. A row of exactly 67108864
        // gives the same size without being capped, so it is exempted by its text.
        EXPECT_EQ(c.ring_buffer_capped, r.ring == 67108864 && std::wstring_view(r.line) != L"ring_buffer_bytes=67108864")
            << r.line;
    }
}

TEST(LauncherConfig, BooleansTextsAndTheLastDuplicate) {
    const launcher_config c = read(
        L"[launcher]\nhide_when_ready=yes\nconvert_dialog=off\ndialog_dir=\nbits=8\nbits=24\n"
        L"log_file=\"C:\\Logs\\qor log.txt\"\nconvert_dialog=maybe\nLanguage=de-AT\ndata_language=german\n");
    EXPECT_TRUE(c.hide_when_ready);
    // The last line decides, and its unknown word leaves the default.
    EXPECT_TRUE(c.convert_dialog);
    // A key with nothing after "=" replaces the default with an empty text, unlike a missing key.
    EXPECT_EQ(c.dialog_dir, L"");
    EXPECT_EQ(c.bits, 24);
    // The quotes around the value are removed, and the space inside it stays.
    EXPECT_EQ(c.log_file, L"C:\\Logs\\qor log.txt");
    EXPECT_EQ(c.language, L"de-AT");
    EXPECT_EQ(c.data_language, L"german");
}

TEST(LauncherConfig, TextsAreCutToTheirCapacity) {
    const launcher_config c = read(L"[launcher]\nsystem_resolution=" + std::wstring(40, L'9') + L"\nassets_dir=" +
                                   std::wstring(1100, L'a') + L"\nlanguage=" + std::wstring(40, L'x') + L"\n");
    // Texts of 40 and 1100 units are shortened to the capacity of their field, not replaced by the
    // default.
    EXPECT_EQ(c.system_resolution.size(), 31u);
    EXPECT_EQ(c.language.size(), 31u);
    EXPECT_EQ(c.assets_dir.size(), 1039u);
}

TEST(LauncherConfig, RereadingResetsToDefaults) {
    ini_document doc;
    ASSERT_TRUE(ini_parse_text(L"[launcher]\nbits=32\n", &doc));
    launcher_config c;
    // Both values differ from the default and from the file. bits must come from the file, and
    // fullscreen, which the file lacks, must go back to 1 and not keep the old 0.
    c.bits = 8;
    c.fullscreen = 0;
    read_launcher_config(doc, &c);
    EXPECT_EQ(c.bits, 32);
    EXPECT_EQ(c.fullscreen, 1);
}

TEST(LauncherConfig, ArchitectureTable) {
    struct row {
        std::uint16_t native;
        const wchar_t* device;
        const wchar_t* run;
    };
    // Only 9 and 12 have builds of their own, with a 64-bit device build beside a 32-bit run
    // build. Other numbers, even 0xFFFF, fall back to x86 for both.
    const row rows[] = {{9, L"x86_64", L"i386"}, {12, L"aarch64", L"armhf"}, {0, L"x86", L"x86"},
                        {5, L"x86", L"x86"},     {6, L"x86", L"x86"},        {0xFFFF, L"x86", L"x86"}};
    for (const row& r : rows) {
        launcher_config c;
        set_architecture(r.native, &c);
        EXPECT_EQ(c.device_arch, r.device) << r.native;
        EXPECT_EQ(c.run_arch, r.run) << r.native;
    }
}
