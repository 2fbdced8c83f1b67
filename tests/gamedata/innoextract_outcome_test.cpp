/*
 * Feeds exit codes and output text to judge_innoextract and checks the fault it picks, then the
 * sentence extraction_sentence builds from that verdict. Known faults come from transcripts on
 * disk, other cases from short inline texts. Two further tests need no verdict: one reads the
 * version from the tool's banner, the other finds the first gap among the numbered parts beside a
 * setup.
 */
#include "gamedata/innoextract_outcome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/text_codec.h"

namespace {

// A transcript recorded from a real innoextract (see innoextract_transcripts/README.md).
std::wstring transcript(const char* name) {
    // Without QOR_SOURCE_DIR the path is relative, so the tests must then run from the source
    // root.
    const char* root = std::getenv("QOR_SOURCE_DIR");
    std::string path = std::string(root ? root : ".") + "/tests/gamedata/innoextract_transcripts/" + name;
#ifdef _WIN32
    // A leading slash means a Unix path under Wine, whose drive Z: is the Linux root: /src becomes
    // Z:/src.
    if (path[0] == '/') path = "Z:" + path;
#endif
    // Binary mode keeps the line ends as recorded; text mode on Windows would turn CR LF into LF.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::wstring text;
    // Streaming rdbuf() bypasses the ifstream's own state flags, so good() still tells whether the
    // file opened. EXPECT rather than ASSERT, because a fatal assertion cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(file.good() && utf8_to_utf16_strict(bytes.str(), &text)) << path;
    return text;
}

}  // namespace

TEST(InnoextractOutcome, RecordedRunsGiveOneSentence) {
    struct row {
        const char* file;
        std::uint32_t exit_code;
        extraction_fault fault;
        const wchar_t* sentence;
    };
    const row rows[] = {
        {"success.txt", 0, extraction_fault::none, L""},
        {"checksum.txt", 2, extraction_fault::damaged,
         L"The setup setup_qor_test.exe or one of its parts is damaged: download it again."},
        // Without -e -t innoextract only warns and exits 0: the warning still decides.
        {"checksum_unchecked.txt", 0, extraction_fault::damaged,
         L"The setup setup_qor_test.exe or one of its parts is damaged: download it again."},
        {"not_part.txt", 0, extraction_fault::stray_part,
         L"Keep only the parts of one setup next to it: setup_qor_test-4.bin is not part of setup_qor_test.exe."},
        {"missing_slice.txt", 2, extraction_fault::missing_part,
         L"Put all parts of the setup next to it: setup_qor_test-2.bin is missing."},
        {"too_new.txt", 2, extraction_fault::too_new,
         L"The setup setup_qor_test.exe is newer than the innoextract 1.9 in utils can unpack: put a newer "
         L"innoextract.exe there."},
        {"not_setup.txt", 2, extraction_fault::not_setup,
         L"setup_qor_test.exe is not a setup the innoextract 1.9 in utils can read: choose the game's GOG setup, "
         L"or put a newer innoextract.exe there."},
    };
    for (const row& r : rows) {
        // Neither input is enough alone: exit code 0 goes with three different outcomes in the
        // rows, and 2 with four.
        const extraction_verdict verdict = judge_innoextract(r.exit_code, transcript(r.file));
        EXPECT_EQ(verdict.fault, r.fault) << r.file;
        // The part's name, such as setup_qor_test-4.bin, is in no other argument, so the verdict
        // has to carry it from the transcript.
        EXPECT_EQ(extraction_sentence(verdict, L"setup_qor_test.exe", L"1.9", r.exit_code), r.sentence) << r.file;
    }
}

TEST(InnoextractOutcome, UnknownTroubleIsAFailureAndFileNamesNeverDecide) {
    struct row {
        std::uint32_t exit_code;
        const wchar_t* output;
        extraction_fault fault;
    };
    const row rows[] = {
        // Exit 0 with no input file, or with a warning not known here.
        {0, L"innoextract: no input files specified\n", extraction_fault::failed},
        {0, L"Done.\nWarning: something new\nDone with 1 warning.\n", extraction_fault::failed},
        {1, L"innoextract: unknown option\n", extraction_fault::failed},
        // Unpacked files named like faults are only names.
        {0, L" - \"app/error.wav\"\n - \"app/checksum mismatch.txt\"\n - \"app/Warning: x\"\nDone.\n",
         extraction_fault::none},
    };
    for (const row& r : rows) EXPECT_EQ(judge_innoextract(r.exit_code, r.output).fault, r.fault) << r.output;
    EXPECT_EQ(extraction_sentence({extraction_fault::failed, {}}, L"s.exe", L"", 1),
              L"innoextract could not unpack s.exe (exit code 1): the lines above say why.");
}

TEST(InnoextractOutcome, VersionFromItsFirstLine) {
    // The second line holds version numbers too, 1.2.10 and 6.0.5, which must not be taken for the
    // tool's own.
    EXPECT_EQ(innoextract_version_of(L"innoextract 1.9\nExtracts installers created by Inno Setup 1.2.10 to 6.0.5\n"),
              L"1.9");
    // The version runs to the next blank, so a suffix such as -dev stays.
    EXPECT_EQ(innoextract_version_of(L"innoextract 1.10-dev (C) 2011\r\n"), L"1.10-dev");
    EXPECT_EQ(innoextract_version_of(L"Not innoextract"), L"");
}

TEST(InnoextractOutcome, FirstMissingPartBesideTheSetup) {
    struct row {
        std::vector<std::wstring> names;
        const wchar_t* missing;
    };
    // The highest part present sets the range that is checked: with 1 and 3 there, 2 is missing. A
    // part lost after the last one present cannot be noticed. In the last row 0 and the five-digit
    // 00001 are no part numbers, so no gap is seen.
    const row rows[] = {
        {{L"setup_x.exe"}, L""},  // one file: nothing to miss as far as can be told
        {{L"setup_x.exe", L"setup_x-1.bin", L"setup_x-2.bin", L"setup_x-3.bin"}, L""},
        {{L"setup_x.exe", L"setup_x-1.bin", L"setup_x-3.bin"}, L"setup_x-2.bin"},
        {{L"setup_x.exe", L"setup_x-2.bin"}, L"setup_x-1.bin"},
        // Any case, in any order, as innoextract finds them.
        {{L"SETUP_X-2.BIN", L"setup_x.exe", L"Setup_X-1.Bin"}, L""},
        // Another setup's parts and other names are not this one's.
        {{L"setup_x.exe", L"setup_xy-1.bin", L"setup_x-a.bin", L"setup_x-3.txt", L"setup_x-1.bin"}, L""},
        {{L"setup_x.exe", L"setup_xy-2.bin", L"setup_x-2.bin"}, L"setup_x-1.bin"},
        {{L"setup_x.exe", L"setup_x-0.bin", L"setup_x-00001.bin"}, L""},
    };
    for (const row& r : rows) {
        EXPECT_EQ(first_missing_part(L"setup_x.exe", r.names), r.missing) << r.names.size();
    }
}
