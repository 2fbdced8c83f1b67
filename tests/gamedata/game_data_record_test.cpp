/*
 * Pins the text form of a game_data_record from both sides: format_record must give the expected
 * bytes, and parse_record must read them back or refuse them. The first two tests start from
 * sample(), whose text is compared whole once and then damaged one spot at a time. The last test
 * asks record_path_safe about each path and then sends the same path through a format and parse
 * round trip, so both have to give the same verdict.
 */
#include "gamedata/game_data_record.h"

#include <gtest/gtest.h>

namespace {

// One entry has a blank and a non-ASCII letter in its path and a digest of 0x01 followed by 0xab
// bytes; the other is empty with an all-zero digest. Leading zeros in hex, the change to UTF-8 and
// size 0 thus all pass through the text form.
game_data_record sample() {
    game_data_record record;
    record.kind = record_source_kind::installed;
    record.source = L"C:\\Games\\Qor \u00e9t\u00e9\\gamefiles\\app";
    record_file data{L"gamefiles/x \u00fc.bin", 1048576, {}};
    data.digest.fill(0xab);
    data.digest[0] = 0x01;
    record.files.push_back(data);
    record_file last{L"gamedata.bin", 0, {}};
    record.files.push_back(last);
    return record;
}

// sha256sum itself reads the hash lines: two blanks, the path as written.
TEST(GameDataRecord, FormatIsWhatSha256sumReadsAndParsesBack) {
    const std::string text = format_record(sample());
    const std::string expected =
              "# Qor game data record 1\n"
              "# source installed C:\\Games\\Qor \xc3\xa9t\xc3\xa9\\gamefiles\\app\n"
              "# size 1048576 gamefiles/x \xc3\xbc.bin\n"
              "01ababababababababababababababababababababababababababababababab  gamefiles/x \xc3\xbc.bin\n"
              "# size 0 gamedata.bin\n"
              "0000000000000000000000000000000000000000000000000000000000000000  gamedata.bin\n"
              "# end 2\n";
    EXPECT_EQ(text, expected);
    game_data_record parsed;
    ASSERT_TRUE(parse_record(text, &parsed));
    EXPECT_EQ(parsed.kind, record_source_kind::installed);
    EXPECT_EQ(parsed.source, sample().source);
    ASSERT_EQ(parsed.files.size(), 2u);
    EXPECT_EQ(parsed.files[0].path, L"gamefiles/x \u00fc.bin");
    EXPECT_EQ(parsed.files[0].size, 1048576u);
    EXPECT_EQ(parsed.files[0].digest, sample().files[0].digest);
    EXPECT_EQ(parsed.files[1].path, L"gamedata.bin");
    EXPECT_EQ(parsed.language, L"");

    // A setup with several languages: the one unpacked is named after the source.
    game_data_record german = sample();
    german.kind = record_source_kind::setup;
    german.language = L"german";
    const std::string with_language = format_record(german);
    // The match runs across both line ends, so the language line must stand directly before the
    // first size line.
    EXPECT_NE(with_language.find("\n# language german\n# size 1048576 "), std::string::npos) << with_language;
    // parsed still holds the first record here. Two files afterwards, not four, show that parsing
    // replaces the old contents instead of adding to them.
    ASSERT_TRUE(parse_record(with_language, &parsed));
    EXPECT_EQ(parsed.language, L"german");
    EXPECT_EQ(parsed.files.size(), 2u);
}

// Every way a record can be damaged or edited makes it no record at all.
TEST(GameDataRecord, CutEditedOrForeignTextIsRefused) {
    const std::string good = format_record(sample());
    // format_record writes the doubled path as it is, so the refusal has to come from
    // parse_record.
    game_data_record twice = sample();
    twice.files[0].path = L"gamedata.bin";
    // Changes the first match only and needs one to exist: for text that is not there, find gives
    // npos and replace throws std::out_of_range. "  gamefiles/x" with two blanks hits the hash
    // line, because the size line has a single blank before the path.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* why;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"last line without its end", good.substr(0, good.size() - 1)},
        {"end line missing", good.substr(0, good.find("# end"))},
        {"count too high", replaced("# end 2", "# end 3")},
        {"count with a leading zero", replaced("# end 2", "# end 02")},
        {"unknown header version", replaced("record 1", "record 2")},
        {"unknown source kind", replaced("installed C:", "network C:")},
        {"size not a number", replaced("# size 1048576", "# size 1O48576")},
        {"size too large", replaced("# size 1048576", "# size 99999999999999999999999")},
        {"hash uppercase", replaced("01abab", "01ABab")},
        {"hash short", replaced("01abab", "01aba")},
        {"hash line names another file", replaced("  gamefiles/x", "  gamefiles/y")},
        {"one blank before the path", replaced("00  gamedata", "00 gamedata")},
        {"a line in between", replaced("# end", "extra\n# end")},
        {"text after the end", good + "# size 1 a\n"},
        {"CR LF line ends", replaced("record 1\n", "record 1\r\n")},
        {"not UTF-8", replaced("\xc3\xa9t", "\xe9t")},
        {"same path twice", format_record(twice)},
        {"language line without a language", replaced("# size 1048576", "# language \n# size 1048576")},
        {"language line after a file", replaced("# size 0 ", "# language german\n# size 0 ")},
    };
    for (const auto& row : rows) {
        game_data_record parsed;
        // A failed parse must leave the caller's source as it was, even when the damage sits in
        // the last line, long after the source line has been read.
        parsed.source = L"untouched";
        EXPECT_FALSE(parse_record(row.text, &parsed)) << row.why;
        EXPECT_EQ(parsed.source, L"untouched") << row.why;
    }
}

// A path the check or a repair would follow out of the assets folder.
TEST(GameDataRecord, PathsOutsideTheAssetsFolderAreRefused) {
    // Each part between slashes is judged by itself, so "a./b" fails on its first part and "a/b."
    // on its last. A device name counts up to the first dot, without regard to case or a blank
    // before that dot: "sub/prn.tar.gz" and "nul .txt" are refused, while "a/x.nul" has the word
    // only as its extension and passes.
    const struct {
        const wchar_t* path;
        bool safe;
    } rows[] = {
        {L"gamedata.bin", true},
        {L"dialog/a b/x.wav", true},
        {L"..data", true},
        {L"", false},
        {L"../x.bin", false},
        {L"a/../../x.bin", false},
        {L"a/./x.bin", false},
        {L"/x.bin", false},
        {L"a//x.bin", false},
        {L"a/", false},
        {L"C:/x.bin", false},
        {L"C:x.bin", false},
        {L"//server/share/x.bin", false},
        {L"a\\..\\..\\x.bin", false},
        {L"x.bin:stream", false},
        {L"a\tb", false},
        // Names Windows opens as something else: a device, or the same
        // file without its trailing dots and spaces.
        {L"con", false},
        {L"a/NUL.txt", false},
        {L"Aux/x.bin", false},
        {L"sub/prn.tar.gz", false},
        {L"com1", false},
        {L"a/Lpt9.log", false},
        {L"COM\u00B9", false},
        {L"lpt\u00B3.txt", false},
        {L"nul .txt", false},
        {L"CONOUT$", false},
        {L"a/b.", false},
        {L"a/b ", false},
        {L"a./b", false},
        {L"x.bin. ", false},
        // Only the whole stem is a device.
        {L"console.bin", true},
        {L"com10", true},
        {L"lpt", true},
        {L"nula/x.bin", true},
        {L"a/x.nul", true},
        {L"COM\u00B4", true},
        {L" a", true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(record_path_safe(row.path), row.safe) << std::string(row.path, row.path + wcslen(row.path));
        game_data_record record;
        // Apart from the path the record is the same in each row, and the accepted rows do parse,
        // so a refusal comes from the path.
        record.files.push_back({row.path, 1, {}});
        game_data_record parsed;
        if (row.safe) EXPECT_TRUE(parse_record(format_record(record), &parsed));
        else EXPECT_FALSE(parse_record(format_record(record), &parsed));
    }
}

}  // namespace
