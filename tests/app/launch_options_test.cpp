/*
 * Checks how command-line arguments are sorted into the launch flag, the help flag and the unknown
 * rest, and how that rest is summed up in one line. The parsing test walks a table whose rows are
 * independent of each other. EXPECT_EQ lets the later rows run after a mismatch, and the row index
 * tells which one failed.
 */
#include "app/launch_options.h"

#include <gtest/gtest.h>

TEST(LaunchOptions, OptionsInAnyCaseAndEverythingElseIgnoredInOrder) {
    struct row {
        std::vector<std::wstring> arguments;
        bool launch, help;
        // Compared as a whole, so spelling, order and empty arguments must all be preserved.
        std::vector<std::wstring> unknown;
    };
    // The flags do not exclude each other, and a repeated option leaves nothing in unknown.
    const row rows[] = {
        {{}, false, false, {}},
        {{L"--launch"}, true, false, {}},
        {{L"/LAUNCH"}, true, false, {}},
        {{L"--Launch", L"--launch"}, true, false, {}},
        {{L"--help"}, false, true, {}},
        {{L"/?"}, false, true, {}},
        {{L"-H"}, false, true, {}},
        {{L"/Help", L"--launch"}, true, true, {}},
        // What Steam and others may add; near misses of the options are not options.
        {{L"%command%", L"--launch", L"-silent", L""}, true, false, {L"%command%", L"-silent", L""}},
        {{L"-launch", L"launch", L"--launch=1", L"--launch "}, false, false,
         {L"-launch", L"launch", L"--launch=1", L"--launch "}},
        {{L"--h", L"/h", L"-?"}, false, false, {L"--h", L"/h", L"-?"}},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const launch_options options = parse_launch_options(rows[i].arguments);
        EXPECT_EQ(options.launch, rows[i].launch) << "row " << i;
        EXPECT_EQ(options.help, rows[i].help) << "row " << i;
        EXPECT_EQ(options.unknown, rows[i].unknown) << "row " << i;
    }
}

// A shortcut's arguments may hold a password or a token: only their count is logged.
TEST(LaunchOptions, IgnoredArgumentsAreCountedNotNamed) {
    // The empty argument counts too, which makes three.
    EXPECT_EQ(ignored_arguments_line({L"%command%", L"--token=s3cr3t", L""}),
              L"Ignored 3 command-line arguments the launcher does not know.");
    EXPECT_EQ(ignored_arguments_line({L"--password=hunter2"}),
              L"Ignored 1 command-line argument the launcher does not know.");
}
