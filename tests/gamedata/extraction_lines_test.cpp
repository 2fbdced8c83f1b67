#include "gamedata/extraction_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "innoextract_transcript.h"

namespace {

// The events as "named PATH" / "finished PATH", one string each.
std::vector<std::string> told(const std::vector<extraction_event>& events) {
    std::vector<std::string> lines;
    for (const extraction_event& e : events) {
        lines.push_back((e.what == extraction_event::kind::named ? "named " : "finished ") +
                        std::string(e.path.begin(), e.path.end()));
    }
    return lines;
}

std::vector<std::string> read_whole(std::wstring_view text, extraction_lines* lines) {
    std::vector<extraction_event> events;
    read_extraction_lines(lines, text, &events);
    return told(events);
}

}  // namespace

// A real run: a slice opened in the middle of a file finishes nothing; each
// file line finishes the one before, and the last stays open until the end.
// The pieces the pipe happens to deliver change nothing.
TEST(ExtractionLines, EachFileLineFinishesTheOneBeforeWhereverThePiecesEnd) {
    const std::wstring text = innoextract_transcript("extract_german.txt");
    const std::vector<std::string> expected = {
        "named app/gamedata.bin",         "finished app/gamedata.bin", "named app/speech.dat",
        "finished app/speech.dat",        "named app/Dialog/line_000.wav"};
    extraction_lines whole;
    EXPECT_EQ(read_whole(text, &whole), expected);
    EXPECT_EQ(whole.writing, std::vector<std::wstring>{L"app/Dialog/line_000.wav"});
    EXPECT_FALSE(whole.doubtful);
    for (std::size_t split = 0; split <= text.size(); ++split) {
        extraction_lines lines;
        std::vector<extraction_event> events;
        read_extraction_lines(&lines, std::wstring_view(text).substr(0, split), &events);
        read_extraction_lines(&lines, std::wstring_view(text).substr(split), &events);
        ASSERT_EQ(told(events), expected) << "split at " << split;
    }
}

TEST(ExtractionLines, LinesOfOtherShapes) {
    struct row {
        const wchar_t* text;
        std::vector<std::string> events;
        bool doubtful;
    };
    const row rows[] = {
        // One piece of data written to two files: both are finished by the next line.
        {L" - \"a.dat\" [english], \"b/c.dat\"\r\n - \"d.dat\"\r\n",
         {"named a.dat", "named b/c.dat", "finished a.dat", "finished b/c.dat", "named d.dat"},
         false},
        // Collision lines come before the unpacking: they name, and finish nothing.
        {L" - \"x.dat\"\n - \"app/speech.dat\" [english] - overwritten\n - \"y.dat\" (1.2 MiB) - old version\n - \"z.dat\"\n",
         {"named x.dat", "named app/speech.dat", "named y.dat", "finished x.dat", "named z.dat"},
         false},
        // Encrypted data is skipped, but the line is still the next file's.
        {L" - \"a.dat\"\n - \"b.dat\" - encrypted\n", {"named a.dat", "finished a.dat", "named b.dat"}, false},
        // A folder line names no file; a stand-in's backslashes read as slashes.
        {L" - \"app/Dialog/\"\n - \"app\\x.dat\"\n", {"named app/x.dat"}, false},
        // Not innoextract's file lines: untrusted from there on.
        {L" - \"a.dat\"\n - \"open\n", {"named a.dat"}, true},
        {L" - \"../outside.dat\"\n", {}, true},
        {L" - \"C:/outside.dat\"\n", {}, true},
        {L" - \"\"\n", {}, true},
        {L" - \"a.dat\" [english\n", {}, true},
        // Neither a file line nor untrusted.
        {L"Opening \"setup-2.bin\"\nWarning: \"x\"\nDone.\n - \"last\"", {}, false},
    };
    for (const row& r : rows) {
        extraction_lines lines;
        EXPECT_EQ(read_whole(r.text, &lines), r.events) << testing::PrintToString(std::wstring(r.text));
        EXPECT_EQ(lines.doubtful, r.doubtful) << testing::PrintToString(std::wstring(r.text));
    }
    // A line longer than innoextract ever writes, even one never ended.
    extraction_lines lines;
    read_whole(std::wstring(9000, L'x'), &lines);
    EXPECT_TRUE(lines.doubtful);
}
