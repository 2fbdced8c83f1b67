#include "report/bug_report.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "logging/output_bound.h"

namespace {

// Folds ASCII and Latin-1 letters only: the system's folding of every
// other letter is tried where the system is (report_win32_test).
void upper_latin1(wchar_t* text, std::size_t length) {
    // Works in place, one unit for one, so a position in the folded text is the same position in
    // the original.
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        // Capitals sit 32 below their small letters: ö, 0xF6, becomes Ö, 0xD6. 0xF7 is the
        // division sign, which would turn into the multiplication sign. The range stops before
        // 0xFF because the capital of ÿ lies outside Latin-1.
        if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) text[i] = static_cast<wchar_t>(c - 32);
    }
}

// Stands for a file that was read. A default report_file, written as {} in the tests, stands for
// one that was not.
report_file file_of(std::string bytes) {
    report_file f;
    f.read = true;
    f.bytes = std::move(bytes);
    return f;
}

// A player whose name has a letter outside ASCII, with a launcher folder in
// the profile; the profile is written here as Windows reports it.
report_inputs fixture() {
    report_inputs in;
    in.saved_at = L"2026-12-14 02:10:33";
    in.launcher_version = L"1.0.0";
    in.launcher_build = L"x86 (32-bit), GCC 12.2.0, release";
    in.windows_version = L"10.0.19045";
    in.device_arch = L"x86_64";
    in.run_arch = L"i386";
    in.under_wine = true;
    in.wine_version = L"8.0";
    in.wine_host = L"Linux 6.1.0";
    // The profile has a capital Ö and the paths below a small one, so they match only when letters
    // outside ASCII are folded as well.
    in.user = {{L"C:\\Users\\J\u00D6rg"}, {L"j\u00F6rg"}};
    in.settings_path = L"C:\\Users\\J\u00F6rg\\Games\\Qor\\launch-qor-decomp.ini";
    // Windows-1252 on disk: the report is UTF-8 all the same.
    in.settings = file_of(
        "; mine\r\n[launcher]\r\nassets_dir=c:/users/J\xF6RG/Data\r\n[ui.env]\r\nQOR_TOKEN=type=string; secret=on\r\n"
        "[env]\r\nQOR_TOKEN = hunter2\r\nQOR_LEVEL=3\r\nQOR_SERVER=https://me:pw@host\r\n");
    // Values in [env] are shown just for the names listed here. QOR_TOKEN and QOR_SERVER are not
    // listed, so the password and the address must not reach the report.
    in.shown_env_names = {L"QOR_LEVEL"};
    in.drive_root = L"C:\\";
    // 5 * 1048576 + 17 is 5242897 bytes; the report rounds down to 5 MB and gives the exact count
    // beside it.
    in.free_bytes = 5ull * 1048576 + 17;
    in.record_path = L"C:\\Users\\J\u00F6rg\\Games\\Qor\\gamefiles\\app\\gamedata.sha256";
    // The sizes 10 and 32 add up to the 42 bytes the report states, and the end line's 2 matches
    // the two files listed.
    in.record = file_of(
        "# Qor game data record 1\n# source setup D:\\Downloads\\setup_qor.exe\n"
        "# size 10 a.bin\n" + std::string(64, 'a') + "  a.bin\n# size 32 gamedata.bin\n" + std::string(64, 'b') +
        "  gamedata.bin\n# end 2\n");
    in.log_path = L"C:\\Users\\J\u00F6rg\\Games\\Qor\\log.txt";
    // Two runs are in this log, and only the second belongs in the report. The last line contains
    // the start words but does not begin with them, so it must not count as a third run.
    in.log = file_of(
        "Launcher started.\r\nthe run before\r\nLauncher started.\r\n"
        "Log file: C:\\Users\\J\xC3\xB6rg\\Games\\Qor\\log.txt\r\nnot Launcher started.\r\n");
    in.game_output_path = L"C:\\Users\\J\u00F6rg\\Games\\Qor\\game-output.txt";
    // This path is outside the profile folder, so the name is found as a path level of its own,
    // with its Ö in UTF-8.
    in.game_output = file_of("Game output of Z:\\home\\J\xC3\x96RG\\qord.exe\r\nGame exited (exit code 0).\r\n");
    return in;
}

// Used for failure messages alone, which are written as narrow text.
std::string utf8(std::wstring_view text) { return utf16_to_utf8(text); }

// The running number in each line lets a test tell which end of a shortened text it is looking at.
std::string numbered_lines(std::size_t count, const char* prefix) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += prefix + std::to_string(i) + " some words to fill the line\r\n";
    return text;
}

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Moves on by one character after each match, so overlapping matches would count separately.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(BugReport, SectionsInOrderWithTheirContents) {
    const std::string report = assemble_report(fixture(), decode_windows_1252, upper_latin1);
    const std::string user = "C:\\Users\\<user>\\Games\\Qor\\";
    const std::string expected =
        "Qor-Decomp Launcher report, saved 2026-12-14 02:10:33.\r\n"
        "\r\n== Launcher ==\r\nVersion: 1.0.0\r\nBuild: x86 (32-bit), GCC 12.2.0, release\r\n"
        "\r\n== System ==\r\nWindows: 10.0.19045\r\nDevice arch: x86_64\r\nRun arch: i386\r\nWine: 8.0 on Linux 6.1.0\r\n"
        "\r\n== Settings file: " + user + "launch-qor-decomp.ini ==\r\n"
        "; mine\r\n[launcher]\r\nassets_dir=c:/users/<user>/Data\r\n[ui.env]\r\nQOR_TOKEN=type=string; secret=on\r\n"
        "[env]\r\nQOR_TOKEN=<hidden>\r\nQOR_LEVEL=3\r\nQOR_SERVER=<hidden>\r\n"
        "\r\n== Free space ==\r\nC:\\: 5 MB available (5242897 bytes)\r\n"
        "\r\n== Game data record: " + user + "gamefiles\\app\\gamedata.sha256 ==\r\n"
        "Files: 2\r\nBytes: 42\r\nSource: setup D:\\Downloads\\setup_qor.exe\r\n"
        "\r\n== Log of the last run: " + user + "log.txt ==\r\n"
        "Launcher started.\r\nLog file: " + user + "log.txt\r\nnot Launcher started.\r\n"
        "\r\n== Game output: " + user + "game-output.txt ==\r\n"
        "Game output of Z:\\home\\<user>\\qord.exe\r\nGame exited (exit code 0).\r\n";
    EXPECT_EQ(report, expected);
}

// The settings reader takes the first "=" or ":" as the separator, so the
// game gets a value in either form: the report hides it in either form.
TEST(BugReport, SecretValuesAreHiddenWhateverTheSeparator) {
    struct row {
        const char* line;
        const char* shown;
    };
    const row rows[] = {
        {"QOR_SERVER_TOKEN: c2VjcmV0LXRva2VuLTEyMzQ=", "QOR_SERVER_TOKEN=<hidden>"},
        {"QOR_PASS : abc=def", "QOR_PASS=<hidden>"},
        {"  QOR_PASS=abc:def", "QOR_PASS=<hidden>"},
        {"QOR_PASS = \"quoted\"", "QOR_PASS=<hidden>"},
        {"QOR_PASS:", "QOR_PASS=<hidden>"},
        // A schema row shown in the window keeps its value, in either form.
        {"QOR_LEVEL: 3", "QOR_LEVEL: 3"},
        {"qor_level = 4", "qor_level = 4"},
        // Declared secret as well, by a second row: hidden all the same.
        {"QOR_TWICE=1", "QOR_TWICE=<hidden>"},
        // Not a key line: the game gets nothing from it.
        {"; QOR_PASS=old", "; QOR_PASS=old"},
    };
    for (const bool lf : {false, true}) {
        const char* end = lf ? "\n" : "\r\n";
        for (const row& r : rows) {
            report_inputs in = fixture();
            in.shown_env_names = {L"QOR_LEVEL", L"QOR_TWICE"};
            in.settings = file_of(std::string("[ui.env]") + end + "QOR_TWICE=type=int" + end +
                                  "QOR_TWICE: type=int; secret=yes" + end + "[ENV]" + end + r.line + end);
            const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
            EXPECT_NE(report.find(std::string("[ENV]") + end + r.shown + end), std::string::npos)
                << r.line << "\nin:\n" << report;
        }
    }

    // A secret row's default is its value until the player sets one.
    report_inputs in = fixture();
    in.settings = file_of(
        "[ui.env]\r\nQOR_TOKEN : type=string; default=s3cr3t; secret=on; label=Token\r\n"
        "QOR_NAME=type=string; default=Player\r\nQOR_HIDDEN=type=string;secret=1;visible=0;DEFAULT = x:y\n");
    const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
    EXPECT_NE(report.find("[ui.env]\r\nQOR_TOKEN=type=string; default=<hidden>; secret=on; label=Token\r\n"
                          "QOR_NAME=type=string; default=Player\r\n"
                          "QOR_HIDDEN=type=string;secret=1;visible=0;DEFAULT =<hidden>\n"),
              std::string::npos)
        << report;
    for (const char* secret : {"s3cr3t", "x:y"}) EXPECT_EQ(report.find(secret), std::string::npos) << secret;
}

TEST(BugReport, WhatIsMissingOrDamagedIsSaid) {
    report_inputs in = fixture();
    in.under_wine = false;
    in.windows_version.clear();
    // An unread file is worded by section: unreadable for the settings, "No record." for the
    // record and "No game output yet." for the output.
    in.settings = {};
    in.free_bytes.reset();
    // The end line promises five files and none are listed, which is what makes this record
    // damaged.
    in.record = file_of("# Qor game data record 1\n# end 5\n");
    in.log = file_of("an older launcher's log\r\n");
    in.game_output = {};
    const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
    // The blank line right after "Run arch" is part of the text searched for, so it also shows
    // that no Wine line follows.
    for (const char* part : {"Windows: unknown\r\nDevice arch: x86_64\r\nRun arch: i386\r\n\r\n",
                             "launch-qor-decomp.ini ==\r\n(It could not be read.)\r\n",
                             "The free space of C:\\ could not be asked.\r\n",
                             "The record is damaged; the launcher does not use it.\r\n",
                             "(No line \"Launcher started.\" in the log; all of it follows.)\r\nan older launcher's log\r\n",
                             "game-output.txt ==\r\nNo game output yet.\r\n"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
    }
    // The fixture's Wine version is still set; under_wine alone decides whether it is mentioned.
    EXPECT_EQ(report.find("Wine"), std::string::npos);

    in.record = {};
    in.drive_root.clear();
    // Only the end of a long log was read, from inside a character.
    in.log = file_of("\xA4rest of a line\r\nthe end of the log\r\n");
    // Changes two things: the broken first line is dropped up to its line end, and the missing
    // start line is explained by an earlier start instead of being reported as absent.
    in.log.from_start = false;
    const std::string other = assemble_report(in, decode_windows_1252, upper_latin1);
    for (const char* part : {"gamedata.sha256 ==\r\nNo record.\r\n",
                             "== Free space ==\r\nThe launcher folder is on no drive that can be asked.\r\n",
                             "log.txt ==\r\n(The last run started earlier than the part read; its end follows.)\r\n"
                             "the end of the log\r\n\r\n"}) {
        EXPECT_NE(other.find(part), std::string::npos) << part << "\nin:\n" << other;
    }
}

TEST(BugReport, UserNameIsReplacedAsAWholeWord) {
    struct row {
        const wchar_t* text;
        const wchar_t* redacted;
    };
    const row rows[] = {
        // The profile folder, in any case and with either separator, also at the end.
        {L"C:\\Users\\Bob.CORP\\x", L"C:\\Users\\<user>\\x"},
        {L"c:/users/bob.corp/x and C:\\USERS\\BOB.CORP", L"c:/users/<user>/x and C:\\USERS\\<user>"},
        // The name as a level of any other path, or a word in one or in a value.
        {L"D:\\bob\\Games", L"D:\\<user>\\Games"},
        {L"/home/BOB/.wine", L"/home/<user>/.wine"},
        {L"\\\\server\\home\\bob", L"\\\\server\\home\\<user>"},
        {L"D:\\bob.old\\x", L"D:\\<user>.old\\x"},
        {L"D:\\bob_games\\Qor", L"D:\\<user>_games\\Qor"},
        {L"Z:\\home\\bob-data", L"Z:\\home\\<user>-data"},
        {L"USER=bob", L"USER=<user>"},
        {L"the profile of 'bob' and \"Bob\"", L"the profile of '<user>' and \"<user>\""},
        // Part of a longer word.
        {L"D:\\bobby\\x", L"D:\\bobby\\x"},
        {L"D:\\xbob\\y", L"D:\\xbob\\y"},
        {L"bob2 and bob\u00E9", L"bob2 and bob\u00E9"},
    };
    const report_user bob{{L"C:\\Users\\Bob.CORP\\"}, {L"bob"}};
    for (const row& r : rows) EXPECT_EQ(redact_user(r.text, bob, upper_latin1), r.redacted) << utf8(r.text);
    // A longer folder name is not the profile.
    EXPECT_EQ(redact_user(L"C:\\Users\\Bob.CORPX\\x", {{L"C:\\Users\\Bob.CORP"}, {}}, upper_latin1),
              L"C:\\Users\\Bob.CORPX\\x");
    // Without a profile or a name nothing changes.
    EXPECT_EQ(redact_user(L"C:\\Users\\bob\\x", {{L"", L"C:\\"}, {L""}}, upper_latin1), L"C:\\Users\\bob\\x");
    // A user called "user" leaves the placeholder as it is.
    EXPECT_EQ(redact_user(L"C:\\Users\\user\\x user", {{L"C:\\Users\\user"}, {L"user"}}, upper_latin1),
              L"C:\\Users\\<user>\\x <user>");
}

// A short name is as likely to be a folder, a file or a word of the log as
// the user: it is taken out only where it ends one of the user's folders.
TEST(BugReport, NamesShorterThanThreeAreTakenOnlyAsTheirFoldersEnd) {
    struct row {
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* redacted;
    };
    const row rows[] = {
        {L"a", L"C:\\Users\\a\\Games\\a\\gamefiles\\a.bin", L"C:\\Users\\<user>\\Games\\a\\gamefiles\\a.bin"},
        {L"a", L"c:/users/A and Z:\\home\\a\\x and /home/a/", L"c:/users/<user> and Z:\\home\\<user>\\x and /home/<user>/"},
        {L"a", L"USER=a, 'a', C:\\Users\\ab\\x", L"USER=a, 'a', C:\\Users\\ab\\x"},
        {L"jo", L"C:\\Users\\jo\\jo_files\\jo.txt USER=jo", L"C:\\Users\\<user>\\jo_files\\jo.txt USER=jo"},
        {L"bob", L"C:\\Users\\bob\\bob_files\\bob.txt USER=bob", L"C:\\Users\\<user>\\<user>_files\\<user>.txt USER=<user>"},
    };
    for (const row& r : rows) {
        const std::wstring name = r.name;
        const report_user user{{L"C:\\Users\\" + name, L"\\??\\Z:\\home\\" + name, L"/home/" + name + L"/"}, {name}};
        EXPECT_EQ(redact_user(r.text, user, upper_latin1), r.redacted) << utf8(r.text);
    }
}

// Under Proton the profile is steamuser's while every path the launcher
// logs is in the Unix home; TEMP and a game's output often carry the
// profile's 8.3 short form.
TEST(BugReport, EveryNameTheUserGoesByIsTakenOut) {
    const report_user user{{L"C:\\users\\steamuser", L"C:\\Users\\JOHNSM~1", L"\\??\\Z:\\home\\jsmith", L"/home/jsmith/"},
                           {L"steamuser", L"jsmith"}};
    struct row {
        const wchar_t* text;
        const wchar_t* redacted;
    };
    const row rows[] = {
        {L"Launcher dir: Z:\\home\\jsmith\\Games\\Qor", L"Launcher dir: Z:\\home\\<user>\\Games\\Qor"},
        {L"TEMP=C:\\Users\\JOHNSM~1\\AppData\\Local\\Temp", L"TEMP=C:\\Users\\<user>\\AppData\\Local\\Temp"},
        {L"c:/users/johnsm~1", L"c:/users/<user>"},
        {L"C:\\users\\steamuser\\Saved Games", L"C:\\users\\<user>\\Saved Games"},
        {L"\\\\server\\JSmith\\games\\", L"\\\\server\\<user>\\games\\"},
        {L"/home/jsmith2/x", L"/home/jsmith2/x"},
    };
    for (const row& r : rows) EXPECT_EQ(redact_user(r.text, user, upper_latin1), r.redacted) << utf8(r.text);

    // Every line of the report: the free space of a share named after the
    // player, the record's source, the settings' paths.
    report_inputs in = fixture();
    // Replaces the fixture's user altogether, so its own name is no longer taken out of the log;
    // the check at the end looks for jsmith alone.
    in.user = user;
    in.drive_root = L"\\\\server\\jsmith\\";
    in.settings_path = L"Z:\\home\\jsmith\\Qor\\launch-qor-decomp.ini";
    // A record with no files and an end line of 0 is valid, so its source line is shown.
    in.record = file_of("# Qor game data record 1\n# source setup Z:\\home\\jsmith\\setup_qor.exe\n# end 0\n");
    const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
    for (const char* part : {"== Settings file: Z:\\home\\<user>\\Qor\\launch-qor-decomp.ini ==\r\n",
                             "\\\\server\\<user>\\: 5 MB available", "Source: setup Z:\\home\\<user>\\setup_qor.exe\r\n"}) {
        EXPECT_NE(report.find(part), std::string::npos) << part << "\nin:\n" << report;
    }
    EXPECT_EQ(report.find("jsmith"), std::string::npos) << report;
}

TEST(BugReport, HeadAndTailAreKeptAtLineEndsWithTheCountBetween) {
    const auto marker = [](std::uint64_t n) { return "[" + std::to_string(n) + " out]"; };
    // The lines take 10, 10, 12 and 11 bytes, 43 in all, so limits of 30 and 30 keep everything.
    // With 12 and 12 the head falls back to 10 bytes and the tail shrinks to 11, which leaves 43 -
    // 10 - 11 = 22 out.
    const std::string text = "line one\r\nline two\r\nline three\r\nline four\r\n";
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer.
    EXPECT_EQ(keep_head_and_tail(text, 30, 30, +marker), text);
    // 12 bytes of head reach the end of line one; 12 of tail, line four.
    EXPECT_EQ(keep_head_and_tail(text, 12, 12, +marker), "line one\r\n[22 out]\r\nline four\r\n");
    // Without line ends the cut lands on character boundaries, never inside "é".
    const std::string word = "a\xC3\xA9" "bc\xC3\xA9";
    // The word has 7 bytes. Two bytes of head would split the first é, so only "a" stays, while
    // two bytes of tail are exactly the last é: 7 - 1 - 2 = 4 out. The literal is written in two
    // pieces because b and c would otherwise be read as more hex digits.
    EXPECT_EQ(keep_head_and_tail(word, 2, 2, +marker), "a\r\n[4 out]\r\n\xC3\xA9");
}

TEST(BugReport, GameOutputKeepsItsFirstAndLast256KiB) {
    report_inputs in = fixture();
    in.game_output = file_of(numbered_lines(40000, "output "));  // about 1.5 MB
    const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
    // 20 is the length of the heading text searched for. Game output is the last section, so the
    // rest of the report is its contents.
    const std::string section = report.substr(report.find("game-output.txt ==\r\n") + 20);
    EXPECT_EQ(section.rfind("output 0 ", 0), 0u);
    EXPECT_NE(section.find("output 39999 some words to fill the line\r\n"), std::string::npos);
    EXPECT_EQ(count_of(section, " bytes of game output left out ...]\r\n"), 1u);
    // The 64 bytes leave room for the marker line. Each cut gives up less than one line of 42
    // bytes, so the section cannot fall 128 short of the two parts.
    EXPECT_LE(section.size(), 2 * report_game_output_part + 64);
    EXPECT_GT(section.size(), 2 * report_game_output_part - 128);
}

TEST(BugReport, ABigReportIsTrimmedTo2MiBFromItsBiggestSections) {
    report_inputs in = fixture();
    in.log = file_of("Launcher started.\r\n" + numbered_lines(100000, "log "));  // about 3.5 MB
    in.game_output = file_of(numbered_lines(40000, "output "));
    // Comment lines are kept even inside [env], so the numbers can be searched for in the report.
    in.settings = file_of("[env]\r\n" + numbered_lines(20000, "; comment "));  // about 0.9 MB
    // Game output first shrinks to its own bound of about 0.5 MB. An even share of what remains
    // would be about 0.79 MB each for the settings and the log. Both are larger than that and game
    // output is smaller, which is why exactly two sections are trimmed.
    const std::string report = assemble_report(in, decode_windows_1252, upper_latin1);
    EXPECT_LE(report.size(), report_limit_bytes);
    EXPECT_GT(report.size(), report_limit_bytes - 4096);  // no more was cut than needed
    // The trimmed sections are named in report order, not by size: the log is the bigger one but
    // comes second.
    EXPECT_NE(report.find("Shortened in the middle to stay within 2 MiB: Settings file; Log of the last run.\r\n"),
              std::string::npos);
    // One marker for each trimmed section. The game output's own marker is worded differently and
    // does not count here.
    EXPECT_EQ(count_of(report, " bytes left out to keep the report within 2 MiB ...]\r\n"), 2u);
    // The smaller sections stay whole (the game output within its own
    // bound); each trimmed one keeps its start and its end.
    EXPECT_NE(report.find("Files: 2\r\nBytes: 42\r\n"), std::string::npos);
    for (const char* kept : {"; comment 0 ", "; comment 19999 ", "Launcher started.\r\nlog 0 ", "log 99999 ",
                             "output 0 ", "output 39999 "}) {
        EXPECT_NE(report.find(kept), std::string::npos) << kept;
    }
}

TEST(BugReport, LastRunStartsAtTheLastLineThatSaysSo) {
    bool found = false;
    // The last line that consists of the start words alone begins the run; words before them, as
    // in the line with x, rule a line out.
    EXPECT_EQ(last_run_of("Launcher started.\r\na\r\nLauncher started.\r\nb\r\nx Launcher started.\r\n", &found),
              "Launcher started.\r\nb\r\nx Launcher started.\r\n");
    EXPECT_TRUE(found);
    // The line end is optional, since a log may stop right after its first line.
    EXPECT_EQ(last_run_of("Launcher started.", &found), "Launcher started.");
    EXPECT_TRUE(found);
    // More text after the words also rules the line out. The whole log then comes back, and found,
    // true until here, is set to false.
    EXPECT_EQ(last_run_of("Launcher started. Not really\r\n", &found), "Launcher started. Not really\r\n");
    EXPECT_FALSE(found);
}

TEST(BugReport, FileNameCarriesTheLocalTimeAndTheCopyOfThatSecond) {
    // Each part of the date and time is padded with zeros to a fixed width, so the names sort by
    // time.
    EXPECT_EQ(report_file_name(2026, 12, 4, 2, 5, 9), L"qor-report-20261204-020509.txt");
    EXPECT_EQ(report_file_name(2026, 12, 4, 2, 5, 9, 1), L"qor-report-20261204-020509.txt");
    // Copies count from 1, and the first has no suffix, just as when the number is left out; from
    // 2 on it is added without padding.
    EXPECT_EQ(report_file_name(2026, 12, 4, 2, 5, 9, 2), L"qor-report-20261204-020509-2.txt");
    EXPECT_EQ(report_file_name(2026, 12, 31, 23, 59, 59, 99), L"qor-report-20261231-235959-99.txt");
}
