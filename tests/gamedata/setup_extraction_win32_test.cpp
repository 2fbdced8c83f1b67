// A setup judged from its headers and unpacked in the player's language,
// with real files: a launcher folder in a temporary folder, the stand-in
// innoextract answering the header questions and unpacking a stand-in
// setup, and the log read back from its file.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/file_io_win32.h"
#include "common/unique_handle.h"
#include "gamedata/free_space_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/game_data_win32.h"
#include "gamedata/setup_headers_win32.h"
#include "lang/ui_text.h"
#include "launcher_folder_win32.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// A setup with english and german, each with its own speech and dialog line
// at the same place, as store setups of games with speech are made.
constexpr char two_languages[] =
    "QOR STAND-IN SETUP\n"
    "language\tenglish\tEnglish\n"
    "language\tgerman\tDeutsch\n"
    "file\tapp\\gamedata.bin\tcommon data\n"
    "langfile\tenglish\tapp\\speech.dat\tenglish speech\n"
    "langfile\tgerman\tapp\\speech.dat\tdeutsche Sprache!\n"
    "langfile\tenglish\tapp\\Dialog\\line_000.wav\tRIFF english\n"
    "langfile\tgerman\tapp\\Dialog\\line_000.wav\tRIFF deutsch\n";

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names of the files in a folder.
std::vector<std::wstring> names_in(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

class SetupExtraction : public ::testing::Test {
protected:
    ~SetupExtraction() override { use_ui_language("en"); }
    bool provision(const launcher_folder& f, HANDLE stop = nullptr) {
        const std::size_t before = log.text().size();
        const bool result = provision_game_data(f.paths, f.source, launch_reporter{}, stop);
        run_log = log.text().substr(before);
        return result;
    }
    bool logged(const std::string& lines) const { return run_log.find(lines) != std::string::npos; }

    log_capture log;
    std::string run_log;
};

}  // namespace

TEST_F(SetupExtraction, TheDataComesInThePlayersLanguage) {
    struct row {
        const char* window;
        const wchar_t* data_language;  // [launcher] data_language
        const char* speech;
        const char* language;
    };
    const row rows[] = {
        {"en", L"", "english speech", "english"},
        {"de", L"", "deutsche Sprache!", "german"},
        {"en", L"german", "deutsche Sprache!", "german"},  // the setting wins over the window
        {"fr", L"", "english speech", "english"},          // neither offered: the setup's first
    };
    for (const row& r : rows) {
        use_ui_language(r.window);
        launcher_folder f;
        ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), two_languages));
        f.source.data_language = r.data_language;
        ASSERT_TRUE(provision(f)) << r.window << "\n" << run_log;
        EXPECT_EQ(read_bytes(f.assets(L"speech.dat")), r.speech) << r.window;
        EXPECT_EQ(read_bytes(f.assets(L"Dialog\\line_000.wav")), std::string("RIFF ") + (r.language[0] == 'g' ? "deutsch" : "english"));
        EXPECT_TRUE(logged(std::string("Game data language: ") + r.language + " (the setup offers english, german).\r\n"))
            << run_log;
        game_data_record record;
        ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
        EXPECT_EQ(record.language, std::wstring(r.language, r.language + std::strlen(r.language)));
        EXPECT_FALSE(exists(f.scratch()));
    }
    // A setup with one language needs no choice and names none.
    use_ui_language("de");
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), "QOR STAND-IN SETUP\nfile\tgamedata.bin\tdata\n"));
    ASSERT_TRUE(provision(f)) << run_log;
    EXPECT_FALSE(logged("Game data language")) << run_log;
    game_data_record record;
    ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    EXPECT_EQ(record.language, L"");
}

// A repair takes the files the record vouches for: those of its language,
// whatever the window speaks now.
TEST_F(SetupExtraction, ARepairFromTheSetupKeepsTheRecordedLanguage) {
    use_ui_language("de");
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    const std::wstring setup = f.gamefiles(L"setup_qor_1.exe");
    ASSERT_TRUE(write_bytes(setup, two_languages));
    ASSERT_TRUE(provision(f)) << run_log;
    ASSERT_TRUE(write_bytes(f.assets(L"speech.dat"), "cut"));
    use_ui_language("en");
    f.source.installer = setup;
    f.source.repair = {L"speech.dat"};
    ASSERT_TRUE(provision(f)) << run_log;
    EXPECT_EQ(read_bytes(f.assets(L"speech.dat")), "deutsche Sprache!");
    EXPECT_TRUE(logged("Game data language: german (the setup offers english, german).\r\n")) << run_log;
}

// Browsers name a second download "... (1).exe"; its parts keep their names
// or get the same " (1)". innoextract gets the names it opens as links, and
// the player's files keep theirs.
TEST_F(SetupExtraction, ARenamedDownloadIsUnpacked) {
    struct row {
        const wchar_t* setup;
        std::vector<const wchar_t*> parts;
        bool renamed;
    };
    const row rows[] = {
        {L"setup_qor_1.0_(12345) (1).exe", {L"setup_qor_1.0_(12345)-1.bin", L"setup_qor_1.0_(12345)-2.bin"}, true},
        {L"setup_qor_1.0_(12345) (1).exe", {L"setup_qor_1.0_(12345)-1 (1).bin", L"setup_qor_1.0_(12345)-2 (1).bin"},
         true},
        {L"setup_qor_1.0_(12345).exe", {L"setup_qor_1.0_(12345)-1.bin", L"setup_qor_1.0_(12345)-2.bin"}, false},
    };
    for (const row& r : rows) {
        launcher_folder f;
        ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
        // On the launcher's drive, so the links can be made.
        const std::wstring folder = f.gamefiles(L"Downloads");
        ASSERT_TRUE(system_made(make_dirs(folder), "make_dirs"));
        ASSERT_TRUE(write_bytes(folder + L"\\" + r.setup, "QOR STAND-IN SETUP\nparts\t2\nfile\tgamedata.bin\tdata\n"));
        for (const wchar_t* part : r.parts) ASSERT_TRUE(write_bytes(folder + L"\\" + part, "part"));
        const std::vector<std::wstring> before = names_in(folder);
        f.source.installer = folder + L"\\" + r.setup;
        EXPECT_TRUE(provision(f)) << run_log;
        EXPECT_EQ(read_bytes(f.paths.gamedata_path), "data");
        EXPECT_EQ(names_in(folder), before);
        EXPECT_FALSE(exists(f.gamefiles(L".qor-setup-links")));
        EXPECT_FALSE(logged("is missing")) << run_log;
        EXPECT_EQ(logged("carry another name; innoextract gets them as links in "), r.renamed) << run_log;
    }
}

// Where the parts cannot be linked (another drive: here a tmpfs), the one
// sentence names the file to rename and its right name.
TEST_F(SetupExtraction, APartThatCannotBeLinkedIsNamedWithItsRightName) {
    const std::wstring shm = L"Z:\\dev\\shm";
    if (!folder_exists(shm)) GTEST_SKIP() << "no second file system at /dev/shm";
    const std::wstring folder = shm + L"\\qor-renamed-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(system_made(make_dirs(folder), "make_dirs"));
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(folder + L"\\setup_qor_1 (1).exe", "QOR STAND-IN SETUP\nparts\t1\nfile\tgamedata.bin\tdata\n"));
    ASSERT_TRUE(write_bytes(folder + L"\\setup_qor_1-1.bin", "part"));
    f.source.installer = folder + L"\\setup_qor_1 (1).exe";
    EXPECT_FALSE(provision(f));
    DeleteFileW((folder + L"\\setup_qor_1 (1).exe").c_str());
    DeleteFileW((folder + L"\\setup_qor_1-1.bin").c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_TRUE(logged("ERROR: innoextract opens the parts of setup_qor_1 (1).exe only by its own name, and this drive "
                       "cannot link them for it: rename setup_qor_1-1.bin to setup_qor_1 (1)-1.bin (and its other "
                       "parts the same way).\r\n"))
        << run_log;
    EXPECT_FALSE(exists(f.paths.gamedata_path));
}

// innoextract may name a file it never wrote and exit 0: the listing tells.
TEST_F(SetupExtraction, AListedFileMissingAfterTheExtractionFailsIt) {
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"),
                            "QOR STAND-IN SETUP\nfile\tapp\\gamedata.bin\tdata\nghost\tapp\\maps\\e1.map\t1234\n"));
    EXPECT_FALSE(provision(f));
    EXPECT_TRUE(logged("ERROR: The extraction is incomplete: innoextract listed app/maps/e1.map with 1234 bytes, but it "
                       "is not in the extraction folder.\r\n"))
        << run_log;
    EXPECT_FALSE(exists(f.paths.gamedata_path));
    EXPECT_FALSE(exists(f.scratch()));
}

// The free-space guard asks for what the headers list, in the player's language.
TEST_F(SetupExtraction, TheGuardAsksForWhatTheSetupLists) {
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), std::string(two_languages) + "large\tapp\\big.dat\t3\n"));
    f.source.installer = f.gamefiles(L"setup_qor_1.exe");
    f.source.data_language = L"german";
    read_chosen_setup_headers(f.paths, &f.source);
    ASSERT_TRUE(f.source.headers);
    EXPECT_EQ(f.source.headers->language.name, L"german");
    const std::uint64_t listed = 11 + 17 + 12 + (3u << 20);
    EXPECT_EQ(f.source.headers->listing.total_bytes, listed);
    EXPECT_FALSE(f.source.merge_copies);
    const space_need need = free_space_needed(&f.source);
    EXPECT_EQ(need.reason, space_reason::setup_listing);
    EXPECT_EQ(need.bytes, listed + record_room(4));
    // The extraction takes those headers instead of asking again.
    EXPECT_TRUE(provision(f)) << run_log;
    EXPECT_EQ(read_bytes(f.assets(L"speech.dat")), "deutsche Sprache!");

    // A setup innoextract cannot read: the guard keeps its usual figure, and the extraction says why.
    game_data_source other;
    other.installer = f.gamefiles(L"setup_qor_2.exe");
    ASSERT_TRUE(write_bytes(other.installer, "MZ"));
    read_chosen_setup_headers(f.paths, &other);
    EXPECT_FALSE(other.headers);
    EXPECT_EQ(free_space_needed(&other).bytes, free_space_required);

    // The window waits for the headers no longer than ten seconds; the setup is then left to the extraction.
    ASSERT_TRUE(write_bytes(other.installer, "QOR STAND-IN SETUP\nstallheaders\t60000\nfile\tgamedata.bin\tx\n"));
    const ULONGLONG start = GetTickCount64();
    read_chosen_setup_headers(f.paths, &other);
    EXPECT_LT(GetTickCount64() - start, 30000u);
    EXPECT_FALSE(other.headers);
}

// The files innoextract has finished are hashed while it unpacks the rest;
// a file it writes twice (a setup whose languages share a path, unpacked
// without --language, the last winning) counts only as written last: once
// finished again (the dialog line), or read after the end (the speech, the
// last file). The old and new contents have the same size, so only the
// digest tells them apart.
TEST_F(SetupExtraction, DigestsTakenWhileUnpackingAreTheFilesAsTheyEndUp) {
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"),
                            "QOR STAND-IN SETUP\n"
                            "file\tapp\\gamedata.bin\tcommon data\n"
                            "langfile\tenglish\tapp\\speech.dat\tenglish speech!!\n"
                            "langfile\tenglish\tapp\\Dialog\\line_000.wav\tRIFF english\n"
                            "file\tapp\\maps\\e1.map\tmap one\n"
                            "sleep\t300\n"  // the English files are hashed by now
                            "langfile\tgerman\tapp\\Dialog\\line_000.wav\tRIFF deutsch\n"
                            "file\tapp\\maps\\e2.map\tmap two\n"
                            "sleep\t300\n"
                            "langfile\tgerman\tapp\\speech.dat\tdeutsche Sprache\n"));
    ASSERT_TRUE(provision(f)) << run_log;
    EXPECT_EQ(read_bytes(f.assets(L"speech.dat")), "deutsche Sprache");
    EXPECT_EQ(read_bytes(f.assets(L"Dialog\\line_000.wav")), "RIFF deutsch");
    // gamedata.bin, both maps and the second dialog line; the speech after the end.
    EXPECT_TRUE(logged("Hashed 4 files while innoextract ran.\r\n")) << run_log;
    game_data_record record;
    ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    EXPECT_EQ(record.files.size(), 5u);
    std::vector<std::wstring> damaged;
    EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::intact)
        << testing::PrintToString(damaged);
}

// A stop while innoextract runs and finished files are being hashed: it
// ends at once, no record is written, and no digest in hand keeps the
// scratch folder from going. The next launch unpacks and records it whole.
TEST_F(SetupExtraction, AStoppedExtractionLeavesNoRecordAndNothingHeld) {
    launcher_folder f;
    ASSERT_TRUE(system_made(make_dirs(f.paths.gamefiles_path), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), "QOR STAND-IN SETUP\n"
                                                             "file\tapp\\gamedata.bin\tdata\n"
                                                             "large\tapp\\big1.dat\t48\n"
                                                             "large\tapp\\big2.dat\t48\n"
                                                             "file\tapp\\maps\\e1.map\tmap one\n"
                                                             "sleep\t20000\n"
                                                             "file\tapp\\zz_last.txt\tlast\n"));
    unique_handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(system_made(stop, "CreateEventW"));
    // Cancel once innoextract has finished both large files (its next line names the map).
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load() && !exists(f.scratch() + L"\\app\\maps\\e1.map")) Sleep(1);
        SetEvent(stop.get());
    });
    const ULONGLONG start = GetTickCount64();
    const bool provisioned = provision(f, stop.get());
    done.store(true);
    watcher.join();
    EXPECT_FALSE(provisioned);
    EXPECT_LT(GetTickCount64() - start, 15000u) << "the stop did not end innoextract";
    EXPECT_FALSE(exists(f.scratch()));
    EXPECT_FALSE(exists(record_path_of(f.paths)));
    EXPECT_FALSE(exists(f.paths.gamedata_path));
    EXPECT_TRUE(names_in(f.paths.assets_path).empty());

    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), "QOR STAND-IN SETUP\n"
                                                             "file\tapp\\gamedata.bin\tdata\n"
                                                             "large\tapp\\big1.dat\t48\n"
                                                             "large\tapp\\big2.dat\t48\n"
                                                             "file\tapp\\maps\\e1.map\tmap one\n"));
    ASSERT_TRUE(provision(f)) << run_log;
    EXPECT_TRUE(logged("Hashed 3 files while innoextract ran.\r\n")) << run_log;
    game_data_record record;
    ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    std::vector<std::wstring> damaged;
    EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::intact)
        << testing::PrintToString(damaged);
}
