/*
 * Pins down the texts shown when the game ends or crashes. Exit codes go through game_exit_line,
 * which is expected to leave normal codes as plain numbers, show the topmost codes as negative
 * numbers and add words to the error statuses below those. Crash addresses go through code_place,
 * whose result crash_sentence turns into a sentence. The tests share no changing state and compare
 * whole strings, so even a changed space or full stop fails them.
 */
#include "pipeline/game_exit_words.h"
#include "pipeline/crash_place.h"

#include <gtest/gtest.h>

namespace {

// Starts with a space because it follows the full stop of the exit sentence. The tests for normal
// and small negative codes expect a line without it.
const std::wstring pointer = L" Press \"Save report\" to gather the details for a bug report.";

}  // namespace

TEST(GameExitWords, NormalCodesKeepTheLineAsItWas) {
    // Severity bits 00, 01 and 10 are the game's own codes, or warnings.
    for (std::uint32_t code : {0u, 1u, 3u, 259u, 0x40010005u, 0x80000003u, 0xBFFFFFFFu}) {
        EXPECT_EQ(game_exit_line(code), L"Game exited (exit code " + std::to_wstring(code) + L").") << code;
    }
}

// 0xFFFF0000 is 2^32 - 65536 and the lowest code expected as a negative number. One lower,
// 0xFFFEFFFF, is expected as an exception in the next test.
TEST(GameExitWords, SmallNegativeCodesReadAsNegativeNumbers) {
    // exit(-1) and its kin, not exceptions.
    for (const auto& [code, text] : {std::pair{0xFFFFFFFFu, L"-1"}, std::pair{0xFFFFFFFEu, L"-2"},
                                     std::pair{0xFFFF0000u, L"-65536"}}) {
        EXPECT_EQ(game_exit_line(code), L"Game exited (exit code " + std::wstring(text) + L").") << code;
    }
}

TEST(GameExitWords, ErrorStatusesAreNamedAfterTheNumber) {
    struct row {
        std::uint32_t code;
        const wchar_t* words;
    };
    const row rows[] = {
        {0xC0000005u, L"3221225477: crashed with an access violation, 0xC0000005"},
        {0xC0000409u, L"3221226505: crashed with a stack buffer overrun, 0xC0000409"},
        {0xC00000FDu, L"3221225725: crashed with a stack overflow, 0xC00000FD"},
        {0xC0000135u, L"3221225781: could not start: a DLL it needs is missing, 0xC0000135"},
        {0xC000007Bu, L"3221225595: could not start: the game or a DLL is built for another machine, 0xC000007B"},
        {0xC000013Au, L"3221225786: ended by Ctrl+C or by closing its console, 0xC000013A"},
        // Any other error status, down to the lowest and up to the highest.
        {0xC0000000u, L"3221225472: crashed with exception 0xC0000000"},
        {0xC06D007Eu, L"3228369022: crashed with exception 0xC06D007E"},
        {0xFFFEFFFFu, L"4294901759: crashed with exception 0xFFFEFFFF"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(game_exit_line(r.code), L"Game exited (exit code " + std::wstring(r.words) + L")." + pointer)
            << r.code;
    }
}

TEST(CrashPlace, TheModuleAndOffsetOrTheBareAddress) {
    // qord.exe covers 0x400000 up to but not including 0x420000, so 0x401a2b gives the offset
    // 0x1a2b, while 0x420000 lies in neither module and stays a bare address.
    const std::vector<loaded_module> modules = {{L"qord.exe", 0x400000, 0x20000}, {L"ntdll.dll", 0x7ff000000000, 0x1000}};
    struct row {
        std::uint64_t address;
        std::uint32_t code;
        const wchar_t* sentence;
    };
    const row rows[] = {
        {0x401a2b, 0xC0000005u, L"The game crashed (access violation at qord.exe+0x1a2b)."},
        {0x400000, 0xC00000FDu, L"The game crashed (stack overflow at qord.exe+0x0)."},
        {0x420000, 0xC0000094u, L"The game crashed (division by zero at 0x420000)."},  // just past its end
        {0x7ff000000fff, 0x80000003u, L"The game crashed (breakpoint at ntdll.dll+0xfff)."},
        {0, 0xE06D7363u, L"The game crashed (exception 0xE06D7363 at 0x0)."},
        {0x401000, 0xC0000135u, L"The game crashed (exception 0xC0000135 at qord.exe+0x1000)."},
    };
    for (const row& r : rows) EXPECT_EQ(crash_sentence(r.code, code_place(r.address, modules)), r.sentence) << r.address;
}
