#include "gamedata/innoextract_outcome.h"

#include <gtest/gtest.h>

#include "innoextract_transcript.h"

TEST(InnoextractOutcome, RecordedRunsGiveOneSentence) {
    struct row {
        const char* file;
        std::uint32_t exit_code;
        extraction_fault fault;
        const wchar_t* sentence;
    };
    const row rows[] = {
        {"success.txt", 0, extraction_fault::none, L""},
        // One language of two: the files are named with their language.
        {"extract_german.txt", 0, extraction_fault::none, L""},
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
        // A setup renamed as a second download: innoextract looks for parts of the new name only.
        {"renamed_slice.txt", 2, extraction_fault::missing_part,
         L"Put all parts of the setup next to it: setup_qor_1.0_(12345) (1)-1.bin is missing."},
        {"not_setup.txt", 2, extraction_fault::not_setup,
         L"setup_qor_test.exe is not a setup the innoextract 1.9 in utils can read: choose the game's GOG setup, "
         L"or put a newer innoextract.exe there."},
    };
    for (const row& r : rows) {
        const extraction_verdict verdict = judge_innoextract(r.exit_code, innoextract_transcript(r.file));
        EXPECT_EQ(verdict.fault, r.fault) << r.file;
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

TEST(InnoextractOutcome, PartsBesideTheSetupAsTheyAreOnDisk) {
    struct row {
        const wchar_t* setup;
        std::vector<std::wstring> names;
        const wchar_t* missing;
        std::vector<std::wstring> files;  // when none is missing
        bool renamed;
    };
    const row rows[] = {
        {L"setup_x.exe", {L"setup_x.exe"}, L"", {}, false},  // one file: nothing to miss as far as can be told
        {L"setup_x.exe", {L"setup_x.exe", L"setup_x-1.bin", L"setup_x-2.bin"}, L"", {L"setup_x-1.bin", L"setup_x-2.bin"}, false},
        {L"setup_x.exe", {L"setup_x.exe", L"setup_x-1.bin", L"setup_x-3.bin"}, L"setup_x-2.bin", {}, false},
        {L"setup_x.exe", {L"setup_x.exe", L"setup_x-2.bin"}, L"setup_x-1.bin", {}, false},
        // Any case, in any order, as innoextract finds them.
        {L"setup_x.exe", {L"SETUP_X-2.BIN", L"setup_x.exe", L"Setup_X-1.Bin"}, L"", {L"Setup_X-1.Bin", L"SETUP_X-2.BIN"}, false},
        // Another setup's parts and other names are not this one's.
        {L"setup_x.exe", {L"setup_x.exe", L"setup_xy-1.bin", L"setup_x-a.bin", L"setup_x-3.txt", L"setup_x-1.bin"}, L"",
         {L"setup_x-1.bin"}, false},
        {L"setup_x.exe", {L"setup_x.exe", L"setup_xy-2.bin", L"setup_x-2.bin"}, L"setup_x-1.bin", {}, false},
        {L"setup_x.exe", {L"setup_x.exe", L"setup_x-0.bin", L"setup_x-00001.bin"}, L"", {}, false},
        // A parts' second download beside a setup that was not renamed is another download's.
        {L"setup_x.exe", {L"setup_x-1 (1).bin"}, L"", {}, false},
        // The setup downloaded again, its parts kept as they were or renamed the same way.
        {L"setup_x_(12) (1).exe", {L"setup_x_(12)-1.bin", L"setup_x_(12)-2.bin"}, L"",
         {L"setup_x_(12)-1.bin", L"setup_x_(12)-2.bin"}, true},
        {L"setup_x_(12) (1).exe", {L"setup_x_(12)-1 (1).bin", L"setup_x_(12)-2 (1).bin", L"setup_x_(12)-2.bin"}, L"",
         {L"setup_x_(12)-1 (1).bin", L"setup_x_(12)-2 (1).bin"}, true},
        // innoextract's own names win; a part of another copy does not count.
        {L"setup_x (1).exe", {L"setup_x (1)-1.bin", L"setup_x-1.bin", L"setup_x-2 (2).bin"}, L"", {L"setup_x (1)-1.bin"}, false},
        // The missing one is named as its siblings are on disk.
        {L"setup_x_(12) (1).exe", {L"setup_x_(12)-1.bin", L"setup_x_(12)-3.bin"}, L"setup_x_(12)-2.bin", {}, false},
        {L"setup_x (2).exe", {L"setup_x-1 (2).bin", L"setup_x-3 (2).bin"}, L"setup_x-2 (2).bin", {}, false},
    };
    for (const row& r : rows) {
        const setup_parts parts = find_setup_parts(r.setup, r.names);
        EXPECT_EQ(parts.missing, r.missing) << r.setup << " " << r.names.size();
        EXPECT_EQ(parts.files, r.files) << r.setup << " " << r.names.size();
        EXPECT_EQ(parts.renamed, r.renamed) << r.setup << " " << r.names.size();
    }
    EXPECT_EQ(innoextract_part_name(L"setup_x (1).exe", 3), L"setup_x (1)-3.bin");
    EXPECT_EQ(download_copy_suffix(L"setup_qor_1.0_(12345) (1)"), L" (1)");
    EXPECT_EQ(download_copy_suffix(L"setup_qor_1.0_(12345)"), L"");  // GOG's build number is no copy
    EXPECT_EQ(download_copy_suffix(L" (1)"), L"");
}
