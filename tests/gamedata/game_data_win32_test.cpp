// Game data provisioning with real files: a launcher folder in a temporary
// folder, the stand-in innoextract unpacking a stand-in setup program, and
// the log read back from its file.
#include "gamedata/game_data_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/unique_handle.h"
#include "support/links_win32.h"
#include "gamedata/game_data_record.h"
#include "common/file_io_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "launcher_folder_win32.h"

namespace {

// A stand-in setup with gamedata.bin at the top and an "app" folder beside it.
constexpr char data_at_top[] =
    "QOR STAND-IN SETUP\n"
    "file\tgamedata.bin\tdata from the setup\n"
    "file\tqor.cfg\tcfg from the setup\n"
    "folder\tempty\n"
    "file\tapp\\Dialog\\line.wav\tRIFF from the setup\n"
    "file\tapp\\readme.txt\tapp readme\n"
    "folder\tapp\\saves\n";

// A stand-in setup with the whole game below "app".
constexpr char data_under_app[] =
    "QOR STAND-IN SETUP\n"
    "file\tapp\\gamedata.bin\tdata under app\n"
    "file\tapp\\Dialog\\line.wav\tRIFF under app\n"
    "file\tapp\\maps\\e1.map\tmap under app\n"
    "file\ttmp\\notes.txt\tnotes\n";

// True for a file, a folder or a link alike. Any failure to read the attributes counts as not
// there, so use folder_exists where the kind matters.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs the provisioning stage against a launcher_folder that the test has filled, and keeps what
// the run left behind: its part of the log and the reporter with its mailbox. Both are overwritten
// by the next run, so a test that loops over rows has to check them before it calls provision
// again.
class GameData : public ::testing::Test {
protected:
    // Runs the stage; the lines it logged are in run_log.
    bool provision(const launcher_folder& f, HWND window = nullptr) {
        // The captured log grows over the whole test, and table tests run the stage once per row.
        // The length before the run marks where this run's lines begin, so a line from an earlier
        // row cannot satisfy a later check.
        const std::size_t before = log.text().size();
        // 7 is the job number; it comes back as wParam of the messages posted to the window.
        reporter = make_reporter(window, 7);
        const bool result = provision_game_data(f.paths, f.source, reporter);
        run_log = log.text().substr(before);
        return result;
    }
    // Looks for the text anywhere in the run. Passing several lines as one string also proves that
    // nothing was logged between them, and many checks below depend on that.
    bool logged(const std::string& lines) const { return run_log.find(lines) != std::string::npos; }

    log_capture log;
    std::string run_log;
    launch_reporter reporter;  // of the last run: its mailbox holds what it reported
};

// Opens the log of a run that finds no gamedata.bin. Rows put the line about the chosen source
// directly behind it, so the choice has to be the next thing logged.
constexpr char missing_lines[] =
    "Game data missing (gamedata.bin).\r\nPlease supply either a GOG setup or Installed files.\r\n";

}  // namespace

TEST_F(GameData, PresentDataIsLeftAlone) {
    launcher_folder f;
    ASSERT_TRUE(write_bytes(f.paths.gamedata_path, ""));  // zero bytes still counts
    // A setup that could be unpacked lies ready. The single log line below, compared whole, shows
    // that the stage ends at the check for present data and never gets to this setup.
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), data_at_top));
    EXPECT_TRUE(provision(f));
    EXPECT_EQ(run_log, "Game data present.\r\n");
    EXPECT_FALSE(exists(f.scratch()));
}

// The order is installed copy, chosen setup, setup found in gamefiles. Each source holds different
// bytes for gamedata.bin, so the content afterwards tells which one was used, whatever the log
// says.
TEST_F(GameData, AChosenSourceWinsOverASetupInGamefiles) {
    struct row {
        const char* name;
        // Called after the setup and the folder have been put into gamefiles, so a row can also
        // take things away again, as the last one does.
        std::function<void(launcher_folder&, const temp_dir&)> prepare;
        std::string lines;
        const char* data;  // gamedata.bin afterwards; null: none
    };
    const row rows[] = {
        {"installed copy",
         [](launcher_folder& f, const temp_dir& elsewhere) {
             ASSERT_TRUE(write_bytes(elsewhere / L"gamedata.bin", "installed data"));
             f.source.installed_app = elsewhere.path();
             // No file of this name is written in this row, so a run that picked the setup over
             // the installed copy would have nothing to unpack.
             f.source.installer = elsewhere / L"setup_qor_chosen.exe";  // never both; the installed copy wins
         },
         std::string(missing_lines) + "Copying files from installed game directory...\r\n"
                                      "Installed files copied successfully.\r\n",
         "installed data"},
        {"chosen setup",
         [](launcher_folder& f, const temp_dir& elsewhere) {
             ASSERT_TRUE(write_bytes(elsewhere / L"setup_qor_chosen.exe",
                                     "QOR STAND-IN SETUP\nfile\tgamedata.bin\tchosen data\n"));
             f.source.installer = elsewhere / L"setup_qor_chosen.exe";
         },
         std::string(missing_lines) + "Using GOG setup selected by the user.\r\nRunning innoextract...\r\n",
         "chosen data"},
        {"setup in gamefiles", [](launcher_folder&, const temp_dir&) {},
         std::string(missing_lines) + "Found GOG setup in gamefiles.\r\nRunning innoextract...\r\nOpening \"",
         "data from the setup"},
        {"nothing to use",
         [](launcher_folder& f, const temp_dir&) {
             // Leaves the folder setup_qor_0.exe as the only entry with a fitting name. The
             // expected "No GOG setup available." shows that a folder is not taken for a setup.
             DeleteFileW(f.gamefiles(L"setup_qor_%TEMP% & 1.exe").c_str());
             CreateDirectoryW(f.paths.gamedata_path.c_str(), nullptr);  // a folder is no data
         },
         std::string(missing_lines) + "No GOG setup available.\r\nPlease supply either a GOG setup or Installed "
                                      "files.\r\n",
         nullptr},
    };
    for (const row& r : rows) {
        launcher_folder f;
        temp_dir elsewhere;
        // A setup program in gamefiles, and a folder whose name matches too.
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_%TEMP% & 1.exe"), data_at_top));
        ASSERT_TRUE(
            system_made(CreateDirectoryW(f.gamefiles(L"setup_qor_0.exe").c_str(), nullptr), "CreateDirectoryW"));
        // An ASSERT inside the lambda returns from the lambda only. This wrapper ends the test as
        // well; otherwise the stage would run on a half-prepared folder.
        ASSERT_NO_FATAL_FAILURE(r.prepare(f, elsewhere));
        const bool result = provision(f);
        EXPECT_EQ(result, r.data != nullptr) << r.name << "\n" << run_log;
        EXPECT_TRUE(logged(r.lines)) << r.name << "\n" << run_log;
        if (r.data) {
            EXPECT_EQ(read_bytes(f.paths.gamedata_path), r.data) << r.name;
        }
    }
}

// The "Opening" line repeats the path innoextract was given. If a shell had a hand in starting it,
// %TEMP% would be expanded and the line cut at the &; if quoting failed, the path would end at the
// first blank.
TEST_F(GameData, FoundSetupNameReachesInnoextractAsOneArgument) {
    launcher_folder f;
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_%TEMP% & 1.exe"), data_at_top));
    ASSERT_TRUE(provision(f)) << run_log;
    std::string expected = "Opening \"";
    // Narrows one unit at a time, which gives the logged bytes as long as the path is plain ASCII.
    for (wchar_t c : f.gamefiles(L"setup_qor_%TEMP% & 1.exe")) expected += static_cast<char>(c);
    EXPECT_TRUE(logged(expected + "\"\r\n")) << run_log;
}

TEST_F(GameData, DataAtTheTopGoesIntoTheAssetsFolderAndAppsContentsFollow) {
    launcher_folder f;
    // Stands in for the main window: only collects the posted phases.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(system_made(window, "CreateWindowExW"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), data_at_top));
    // Files the player already has are never replaced by a merge.
    ASSERT_TRUE(system_made(make_dirs(f.assets(L"Dialog")), "make_dirs"));
    ASSERT_TRUE(write_bytes(f.assets(L"Dialog\\line.wav"), "my own line"));

    // Follows the top merge and then the app merge: gamedata.bin comes from the top, while
    // app\readme.txt lands one level higher as readme.txt. app\Dialog\line.wav meets the player's
    // own file on the way and has to give way to it.
    EXPECT_TRUE(provision(f, window)) << run_log;

    EXPECT_TRUE(logged(std::string(missing_lines) + "Found GOG setup in gamefiles.\r\nRunning innoextract...\r\n"))
        << run_log;
    // The kept file is named, and recorded as the setup has it: Verify offers the setup's.
    EXPECT_TRUE(logged("Done.\r\nWARNING: 1 file already in the game folder differs from the setup's and was kept: "
                       "Dialog/line.wav. \"Verify game data\" offers to replace them.\r\ninnoextract succeeded.\r\n"
                       "Deleted gamefiles/app/qor.cfg after extraction.\r\n"))
        << run_log;
    EXPECT_EQ(read_bytes(f.paths.gamedata_path), "data from the setup");
    EXPECT_EQ(read_bytes(f.assets(L"readme.txt")), "app readme");
    EXPECT_EQ(read_bytes(f.assets(L"Dialog\\line.wav")), "my own line");
    game_data_record record;
    // The run has to leave a record that loads as valid. It is the base for verifying later, so it
    // is checked here against the files as they now lie on disk.
    ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    std::vector<std::wstring> damaged;
    EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::damaged);
    // Exactly one entry, written with a forward slash as in the record. The setup's qor.cfg,
    // deleted after extraction, is not reported.
    EXPECT_EQ(damaged, std::vector<std::wstring>{L"Dialog/line.wav"});
    // Folders without files are carried over too, one from the top and one from below app, and app
    // itself does not appear in the assets folder.
    EXPECT_TRUE(folder_exists(f.assets(L"empty")));
    EXPECT_TRUE(folder_exists(f.assets(L"saves")));
    EXPECT_FALSE(exists(f.assets(L"app")));
    EXPECT_FALSE(exists(f.assets(L"qor.cfg")));  // the setup's: the template takes its place later
    EXPECT_FALSE(exists(f.scratch()));
    EXPECT_EQ(read_bytes(f.gamefiles(L"setup_qor_1.exe")), data_at_top);

    // Each phase is posted as a message that names the job and nothing else.
    std::vector<launch_phase> phases;
    // The phases travel in the mailbox, while the window messages only say that something is
    // there. Reports of other kinds are filtered out so that the count can be compared with the
    // messages posted.
    for (const job_report& report : take_reports(reporter.mailbox.get())) {
        if (report.kind == job_report_kind::phase) phases.push_back(report.phase);
    }
    MSG msg;
    int posted = 0;
    // Nothing has pumped messages since the window was made, so the posted ones still wait in this
    // thread's queue. The equal lower and upper bound lets only WM_LAUNCHER_STATUS through.
    while (PeekMessageW(&msg, window, WM_LAUNCHER_STATUS, WM_LAUNCHER_STATUS, PM_REMOVE)) {
        EXPECT_EQ(msg.wParam, 7u);
        EXPECT_EQ(msg.lParam, 0);
        ++posted;
    }
    EXPECT_EQ(posted, static_cast<int>(phases.size()));
    EXPECT_EQ(phases, (std::vector<launch_phase>{launch_phase::preparing_game_data, launch_phase::extracting}));
    DestroyWindow(window);
}

// Every layout a store setup produces puts the game's files, and only
// they, into the assets folder, wherever that is.
TEST_F(GameData, EveryLayoutPutsOnlyTheGamesFilesIntoTheAssetsFolder) {
    struct row {
        const char* layout;
        const wchar_t* assets_dir;  // null: the default
        // The setups differ in where the files lie but give gamedata.bin, line.wav and e1.map the
        // same contents, so one set of checks fits every row.
        const char* setup;
    };
    const row rows[] = {
        {"under app", nullptr, data_under_app},
        {"under app, assets folder elsewhere", L"data", data_under_app},
        {"under game", nullptr,
         "QOR STAND-IN SETUP\nfile\tgame\\gamedata.bin\tdata under app\nfile\tgame\\Dialog\\line.wav\tRIFF under app\n"
         "file\tgame\\maps\\e1.map\tmap under app\nfile\ttmp\\notes.txt\tnotes\nfile\tgoggame-1207665883.info\t{}\n"},
        {"at the top with the setup's own files", nullptr,
         "QOR STAND-IN SETUP\nfile\tgamedata.bin\tdata under app\nfile\tDialog\\line.wav\tRIFF under app\n"
         "file\tmaps\\e1.map\tmap under app\nfile\t__redist\\dx\\setup.exe\tMZ\nfile\ttmp\\notes.txt\tnotes\nfile\tgoggame-1207665883.info\t{}\n"
         "file\tgoggame-1207665883.ico\tico\n"},
    };
    for (const row& r : rows) {
        launcher_folder f(r.assets_dir);
        // With the assets folder elsewhere, the launcher folder comes without gamefiles, and the
        // setup could not be written there.
        make_dirs(f.paths.gamefiles_path);
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), r.setup));
        EXPECT_TRUE(provision(f)) << r.layout << "\n" << run_log;
        // The two lines must be adjacent: no warning about kept files and no deleted qor.cfg
        // between them, as these setups meet an empty assets folder and bring no cfg.
        EXPECT_TRUE(logged("Done.\r\ninnoextract succeeded.\r\n")) << r.layout << "\n" << run_log;
        EXPECT_EQ(read_bytes(f.paths.gamedata_path), "data under app") << r.layout;
        EXPECT_EQ(read_bytes(f.assets(L"Dialog\\line.wav")), "RIFF under app") << r.layout;
        std::vector<std::wstring> in_assets = listed_names(f.paths.assets_path);
        // Listing order is not fixed, so the names are sorted first. Comparison is by code unit,
        // which puts the capital D in front. The exact list rules out anything extra, and
        // gamedata.sha256 is the one name that no setup contains: the stage adds it.
        std::sort(in_assets.begin(), in_assets.end());
        EXPECT_EQ(in_assets, (std::vector<std::wstring>{L"Dialog", L"gamedata.bin", L"gamedata.sha256", L"maps"}))
            << r.layout;
        EXPECT_EQ(read_bytes(f.assets(L"maps\\e1.map")), "map under app") << r.layout;
        // The setup's own entries must not be left beside the setup program either, where they
        // would outlive the scratch folder.
        for (const wchar_t* setup_own : {L"tmp", L"__redist", L"game", L"goggame-1207665883.info"}) {
            EXPECT_FALSE(exists(f.gamefiles(setup_own))) << r.layout;
        }
        EXPECT_FALSE(exists(f.scratch())) << r.layout;
        // maps, which the assets folder lacks, goes over in one rename: the
        // record still holds the digest its file has.
        game_data_record record;
        ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid) << r.layout;
        // The three are gamedata.bin, Dialog/line.wav and maps/e1.map. The setup's own files are
        // not recorded, nor is the record itself.
        EXPECT_EQ(record.files.size(), 3u) << r.layout;
        std::vector<std::wstring> damaged;
        EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::intact)
            << r.layout;
    }
}

// What the assets folder already holds stays, as a setup's merge keeps it:
// the player's qor.cfg, a file that differs (named once, recorded with the
// installed copy's digest so that Verify offers it) and a file the copy
// does not have. A folder link in the copy is taken only while it stays
// inside the copy.
TEST_F(GameData, InstalledCopyKeepsWhatIsAlreadyInTheAssetsFolder) {
    launcher_folder f;
    // Creates the parent folder first, since write_bytes is also used for files such as
    // maps\e1.map. A folder that could not be made shows up as a failed write, which the callers
    // assert.
    const auto put = [](const std::wstring& path, const char* bytes) {
        ensure_parent_dir(path);
        return write_bytes(path, bytes);
    };
    temp_dir installed;
    temp_dir elsewhere;
    ASSERT_TRUE(put(installed / L"gamedata.bin", "installed data"));
    ASSERT_TRUE(put(installed / L"qor.cfg", "installed cfg"));
    ASSERT_TRUE(put(installed / L"maps\\e1.map", "installed map"));
    ASSERT_TRUE(put(installed / L"maps\\e2.map", "installed map 2"));
    // Put into both places with equal bytes. Only a difference in content counts, so this file
    // must not raise the "1 file" of the warning.
    ASSERT_TRUE(put(installed / L"same.txt", "same"));
    ASSERT_TRUE(put(elsewhere / L"private.txt", "not game data"));
    ASSERT_TRUE(put(f.assets(L"qor.cfg"), "my own cfg"));
    ASSERT_TRUE(put(f.assets(L"maps\\e1.map"), "my own map"));
    ASSERT_TRUE(put(f.assets(L"same.txt"), "same"));
    ASSERT_TRUE(put(f.assets(L"notes.txt"), "mine"));
    // Cuts the closing separator off the folder path to name the folder itself as link target. If
    // a link cannot be made, links is false and only the two link checks at the end are left out;
    // the rest of the test still counts.
    const bool links = make_symbolic_link(installed / L"outside", elsewhere.path().substr(0, elsewhere.path().size() - 1), true) &&
                       make_symbolic_link(installed / L"maps-again", installed / L"maps", true);
    f.source.installed_app = installed.path();

    EXPECT_TRUE(provision(f)) << run_log;

    EXPECT_EQ(read_bytes(f.assets(L"qor.cfg")), "my own cfg");
    EXPECT_EQ(read_bytes(f.assets(L"maps\\e1.map")), "my own map");
    EXPECT_EQ(read_bytes(f.assets(L"maps\\e2.map")), "installed map 2");
    EXPECT_EQ(read_bytes(f.assets(L"notes.txt")), "mine");
    EXPECT_EQ(read_bytes(f.paths.gamedata_path), "installed data");
    // Three files exist on both sides, yet one is named: same.txt is equal, and the player's
    // qor.cfg differs but is kept without a word.
    EXPECT_TRUE(logged("WARNING: 1 file already in the game folder differs from the installed copy's and was kept: "
                       "maps/e1.map. \"Verify game data\" offers to replace them.\r\n"))
        << run_log;
    EXPECT_TRUE(logged("Installed files copied successfully.")) << run_log;
    game_data_record record;
    ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    std::vector<std::wstring> damaged;
    EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::damaged);
    EXPECT_EQ(damaged, std::vector<std::wstring>{L"maps/e1.map"});
    if (links) {
        // The first link leads out of the copy, so nothing of it may arrive. The second leads to
        // maps inside the copy, and its files arrive under the link's own name.
        EXPECT_FALSE(exists(f.assets(L"outside"))) << run_log;
        EXPECT_EQ(read_bytes(f.assets(L"maps-again\\e2.map")), "installed map 2") << run_log;
    }
}

// The exit code alone cannot decide: two recorded runs end with 0 and still have to fail. The
// stage must read innoextract's text and log one line that tells the player what to do.
TEST_F(GameData, InnoextractsTextDecidesAndAFailurePutsNothingInPlace) {
    struct row {
        const char* transcript;  // recorded from a real innoextract; null: a part file is missing
        int exit_code;
        const char* line;        // null: the extraction succeeds
    };
    const row rows[] = {
        {"success.txt", 0, nullptr},
        // innoextract exits 0 on both, having written every file.
        {"not_part.txt", 0,
         "ERROR: Keep only the parts of one setup next to it: setup_qor_test-4.bin is not part of setup_qor_1.exe."},
        {"checksum_unchecked.txt", 0, "ERROR: The setup setup_qor_1.exe or one of its parts is damaged: download it again."},
        {"missing_slice.txt", 2, "ERROR: Put all parts of the setup next to it: setup_qor_test-2.bin is missing."},
        // Found before innoextract runs: it never starts.
        {nullptr, 0, "ERROR: Put all parts of the setup next to it: setup_qor_1-2.bin is missing."},
    };
    for (const row& r : rows) {
        launcher_folder f;
        make_dirs(f.paths.gamefiles_path);
        // gamedata.bin and app\x.txt are in the setup in every row, so their absence from the
        // assets folder after a failure means they were held back.
        std::string setup = "QOR STAND-IN SETUP\nfile\tgamedata.bin\tdata\nfile\tapp\\x.txt\tx\n";
        if (r.transcript) {
            // Names the recorded output and the exit code that go with this run. The transcript
            // itself is copied next to the setup below.
            setup += std::string("transcript\t") + r.transcript + "\t" + std::to_string(r.exit_code) + "\n";
            const std::wstring name(r.transcript, r.transcript + std::strlen(r.transcript));
            const std::wstring recorded =
                env_path("QOR_SOURCE_DIR") + L"\\tests\\gamedata\\innoextract_transcripts\\" + name;
            ASSERT_TRUE(
                system_made(CopyFileW(recorded.c_str(), f.gamefiles(name.c_str()).c_str(), FALSE), "CopyFileW"));
        } else {
            // Parts 1 and 3 are there and part 2 is not, so the gap can be seen from the names
            // alone. Their spelling varies in case, which must not make them strangers to
            // setup_qor_1.exe; the message names the gap after the setup itself.
            ASSERT_TRUE(write_bytes(f.gamefiles(L"Setup_Qor_1-1.bin"), "part"));
            ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1-3.BIN"), "part"));
        }
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), setup));
        // In the last row transcript is null; gtest prints a null char pointer as (null).
        EXPECT_EQ(provision(f), r.line == nullptr) << r.transcript << "\n" << run_log;
        if (!r.line) {
            EXPECT_TRUE(logged("innoextract succeeded.")) << run_log;
            continue;
        }
        EXPECT_TRUE(logged(std::string(r.line) + "\r\n")) << r.transcript << "\n" << run_log;
        // Even where innoextract wrote every file, neither the top merge nor the app merge may
        // have begun, and the scratch folder has to be gone.
        EXPECT_FALSE(exists(f.paths.gamedata_path)) << r.transcript;
        EXPECT_FALSE(exists(f.assets(L"x.txt"))) << r.transcript;
        EXPECT_FALSE(exists(f.scratch())) << r.transcript;
    }
}

TEST_F(GameData, FailuresEndTheStageWithTheirLine) {
    struct row {
        const char* name;
        const wchar_t* assets_dir;  // null: the default
        std::function<void(launcher_folder&, const temp_dir&)> prepare;
        const char* line;
        // False in every row: these failures all clean up after themselves. A merge that fails on
        // a locked file keeps the folder, as the next test shows.
        bool scratch_left;
    };
    const auto setup_in_gamefiles = [](launcher_folder& f, const char* text) {
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), text));
    };
    const row rows[] = {
        {"no innoextract", nullptr,
         [&](launcher_folder& f, const temp_dir&) {
             setup_in_gamefiles(f, data_at_top);
             DeleteFileW(f.paths.innoextract_path.c_str());
         },
         "Running innoextract...\r\nERROR: innoextract missing.\r\n", false},
        {"not a setup", nullptr, [&](launcher_folder& f, const temp_dir&) { setup_in_gamefiles(f, "MZ"); },
         "Not a supported Inno Setup installer!\r\nERROR: setup_qor_1.exe is not a setup the innoextract "
         "1.9-stand-in in utils can read: choose the game's GOG setup, or put a newer innoextract.exe there.\r\n",
         false},
        {"broken archive", nullptr,
         [&](launcher_folder& f, const temp_dir&) {
             // The file is written before the failure, so a partial gamedata.bin exists for a
             // moment and must not pass for the real one.
             setup_in_gamefiles(f, "QOR STAND-IN SETUP\nfile\tgamedata.bin\tpartial\nfail\t2\n");
         },
         "ERROR: The setup setup_qor_1.exe or one of its parts is damaged: download it again.\r\n", false},
        {"no gamefiles folder, setup chosen elsewhere", L"data",
         [](launcher_folder& f, const temp_dir& elsewhere) {
             // The chosen setup is a good one, so the absent gamefiles folder is what makes this
             // run fail.
             ASSERT_FALSE(folder_exists(f.paths.gamefiles_path));
             ASSERT_TRUE(write_bytes(elsewhere / L"setup_qor_1.exe", data_at_top));
             f.source.installer = elsewhere / L"setup_qor_1.exe";
         },
         "Running innoextract...\r\nERROR: innoextract failed.\r\n", false},
        // Judged from its headers: refused before a file is written, named as innoextract names it.
        {"a setup without the game's data", nullptr,
         [&](launcher_folder& f, const temp_dir&) {
             // The title and id given here reappear in the message. The next row sets neither, and
             // its message falls back to "Qor" and leaves out the id.
             setup_in_gamefiles(f, "QOR STAND-IN SETUP\ntitle\tQor Patch 1.1\ngogid\t1207658924\n"
                                   "file\tapp\\other.bin\tx\n");
         },
         "Running innoextract...\r\nERROR: This setup does not hold Qor's game data: setup_qor_1.exe installs \"Qor "
         "Patch 1.1\" (GOG id 1207658924). Choose the GOG setup of Qor.\r\n",
         false},
        {"data found where the merge does not take it from", nullptr,
         [&](launcher_folder& f, const temp_dir&) {
             // The data lies two levels down. The merge looks for gamedata.bin at the top, in app
             // and in game, but not in app\app.
             setup_in_gamefiles(f, "QOR STAND-IN SETUP\nfile\tapp\\app\\gamedata.bin\tx\n");
         },
         "ERROR: This setup does not hold Qor's game data: setup_qor_1.exe installs \"Qor\". Choose the GOG setup of "
         "Qor.\r\n",
         false},
        // Copied onto itself: refused before a file is touched.
        {"installed copy holding the assets folder", nullptr,
         [](launcher_folder& f, const temp_dir&) {
             // The default assets folder lies inside gamefiles. With gamedata.bin present,
             // gamefiles looks like an installed copy, so only the check on the folders' positions
             // can refuse it.
             ASSERT_TRUE(write_bytes(f.gamefiles(L"gamedata.bin"), "x"));
             f.source.installed_app = f.paths.gamefiles_path;
         },
         "holds the launcher's own game folder, so its files cannot be copied from there: choose the game folder of "
         "another installation.\r\n",
         false},
        {"installed copy inside the assets folder", nullptr,
         [](launcher_folder& f, const temp_dir&) {
             ASSERT_TRUE(system_made(make_dirs(f.assets(L"old")), "make_dirs"));
             // The opposite nesting: the source lies inside the destination, and its gamedata.bin
             // would otherwise make it acceptable.
             ASSERT_TRUE(write_bytes(f.assets(L"old\\gamedata.bin"), "x"));
             f.source.installed_app = f.assets(L"old");
         },
         "lies inside the launcher's own game folder", false},
        {"installed folder without gamedata.bin", nullptr,
         [](launcher_folder& f, const temp_dir& elsewhere) { f.source.installed_app = elsewhere.path(); },
         "Copying files from installed game directory...\r\nERROR: failed to copy files from installed game "
         "directory.\r\n",
         false},
    };
    for (const row& r : rows) {
        launcher_folder f(r.assets_dir);
        temp_dir elsewhere;
        ASSERT_NO_FATAL_FAILURE(r.prepare(f, elsewhere));
        EXPECT_FALSE(provision(f)) << r.name;
        EXPECT_TRUE(logged(r.line)) << r.name << "\n" << run_log;
        EXPECT_FALSE(logged("succeeded")) << r.name << "\n" << run_log;
        EXPECT_EQ(folder_exists(f.scratch()), r.scratch_left) << r.name;
    }
}

TEST_F(GameData, AFileThatCannotBeCopiedFailsItsMergeAndKeepsTheScratchFolder) {
    struct row {
        const char* name;
        // The place decides which merge fails. The top merge leaves the app folder out, so a file
        // locked below app lets it pass and stops the app merge instead.
        const wchar_t* locked;  // below the scratch folder, left there before innoextract runs
        const char* line;
    };
    const row rows[] = {
        {"first merge", L"locked.bin",
         "ERROR: extracted game files could not be merged or gamedata.bin is still missing.\r\n"},
        {"app merge", L"app\\locked.bin", "ERROR: extracted app files could not be merged.\r\n"},
    };
    for (const row& r : rows) {
        launcher_folder f;
        ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), data_at_top));
        const std::wstring locked = f.scratch() + L"\\" + r.locked;
        ensure_parent_dir(locked);
        ASSERT_TRUE(write_bytes(locked, "in use"));
        // Share mode 0 refuses every other open while the handle lives, which is the error 32
        // expected in the log. holder is declared after f and so closes before f is destroyed.
        unique_hfile holder(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(system_made(holder, "CreateFileW"));
        EXPECT_FALSE(provision(f)) << r.name;
        // Failing to empty the folder is only a warning, and extraction goes on. The locked file
        // is then still there when the merge comes to it, and that ends the stage.
        EXPECT_TRUE(logged("WARNING: could not empty the extraction folder ")) << r.name << "\n" << run_log;
        EXPECT_TRUE(logged("locked.bin (GetLastError=32) ")) << r.name << "\n" << run_log;
        EXPECT_TRUE(logged(r.line)) << r.name << "\n" << run_log;
        // Checked for both rows: the unpacked data must still be there even when the top merge had
        // already passed and only the app merge failed.
        EXPECT_TRUE(exists(f.scratch() + L"\\gamedata.bin")) << r.name;
    }
}

TEST_F(GameData, SetupCfgThatCannotBeDeletedIsOnlyAWarning) {
    launcher_folder f;
    // The merge carries the setup's read-only attribute, which refuses the delete.
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), std::string(data_at_top) + "readonly\tqor.cfg\n"));
    // The game data is in place by the time the delete is refused, so the stage still succeeds and
    // the setup's cfg simply stays.
    EXPECT_TRUE(provision(f)) << run_log;
    EXPECT_TRUE(logged("innoextract succeeded.\r\nWARNING: failed to delete gamefiles/app/qor.cfg.\r\n")) << run_log;
    EXPECT_EQ(read_bytes(f.assets(L"qor.cfg")), "cfg from the setup");
    // Clears the read-only attribute, which would also keep the test's own folder from being
    // removed.
    SetFileAttributesW(f.assets(L"qor.cfg").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(GameData, ThePlayersOwnQorCfgOutlivesTheSetup) {
    launcher_folder f;
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), data_at_top));
    ASSERT_TRUE(write_bytes(f.assets(L"qor.cfg"), "VideoMode = 1920 1080 32\r\n"));
    EXPECT_TRUE(provision(f)) << run_log;
    EXPECT_TRUE(logged("innoextract succeeded.\r\n")) << run_log;
    // Both the "Deleted" line and the delete warning contain this path, so its absence shows that
    // no delete was tried on the player's file.
    EXPECT_FALSE(logged("gamefiles/app/qor.cfg")) << run_log;
    EXPECT_EQ(read_bytes(f.assets(L"qor.cfg")), "VideoMode = 1920 1080 32\r\n");
}

TEST_F(GameData, AnEarlierRunsScratchFolderIsEmptiedBeforeExtracting) {
    launcher_folder f;
    // A failed run with the other layout left gamedata.bin at the top.
    ASSERT_TRUE(system_made(make_dirs(f.scratch()), "make_dirs"));
    // Data at the top wins over data under app. If this file survived, choose_merge would pick the
    // top and "stale data" would end up in the assets folder instead of "data under app".
    ASSERT_TRUE(write_bytes(f.scratch() + L"\\gamedata.bin", "stale data"));
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), data_under_app));
    EXPECT_TRUE(provision(f)) << run_log;
    EXPECT_EQ(read_bytes(f.paths.gamedata_path), "data under app");
    EXPECT_FALSE(exists(f.scratch()));
}

TEST_F(GameData, LinkInsideTheScratchFolderIsNeitherMergedNorFollowedByTheCleanUp) {
    launcher_folder f;
    temp_dir outside;
    ASSERT_TRUE(write_bytes(outside / L"private.txt", "not game data"));
    ASSERT_TRUE(system_made(make_dirs(f.scratch()), "make_dirs"));
    // The link takes the name of the folder that the app merge reads. Following it would copy
    // private.txt into the assets folder, and a clean-up that followed it would delete the file
    // outside.
    if (!make_symbolic_link(f.scratch() + L"\\app", outside.path().substr(0, outside.path().size() - 1), true)) {
        GTEST_SKIP() << "this system makes no folder links";
    }
    // This setup has no app entries, so anything that arrived by way of app could only have come
    // through the link.
    ASSERT_TRUE(write_bytes(f.gamefiles(L"setup_qor_1.exe"), "QOR STAND-IN SETUP\nfile\tgamedata.bin\tdata\n"));

    EXPECT_TRUE(provision(f)) << run_log;

    EXPECT_EQ(read_bytes(outside / L"private.txt"), "not game data");
    EXPECT_FALSE(exists(f.assets(L"private.txt")));
    // Holds even where the link and its folder stay behind: the ordinary files in the scratch
    // folder are removed in any case.
    EXPECT_FALSE(exists(f.scratch() + L"\\gamedata.bin"));
    // Windows removes the link itself; Wine cannot name a Unix link without
    // reaching its target, so there the link, and the folder, stay.
    if (exists(f.scratch())) {
        EXPECT_TRUE(GetFileAttributesW((f.scratch() + L"\\app").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    }
}
