// The search for the game's data on a real prefix: keys written with Wine's
// reg.exe in the 32-bit view as GOG's setups write them, real folders, the
// Linux side through Z: in Wine's own home (the runner starts Wine with a
// HOME of the build's, so the environment is Wine's real one), and setups
// read by the stand-in innoextract.
#include "gamedata/source_search_win32.h"

#include "gamedata/game_data_record.h"
#include "gamedata/setup_headers_win32.h"
#include "gamedata/source_search_parse.h"

#include <gtest/gtest.h>

#include "launcher_folder_win32.h"
#include "logging/command_line.h"
#include "support/log_capture_win32.h"
#include "support/links_win32.h"
#include "support/process_win32.h"
#include "support/store_traces_win32.h"
#include "support/system_error_win32.h"
#include "support/wine_unix_win32.h"

namespace {

// Used for both writing and deleting, so that the two cannot drift apart.
constexpr wchar_t gog_games_key[] = L"HKLM\\SOFTWARE\\GOG.com\\Games";

// Writes GOG's key for id, the given values in the 32-bit view; removes it when it goes.
// A key it cannot write is a fatal failure its test asks for after making it.
struct gog_key {
    // Kept because the destructor has to name the same key again.
    std::wstring id;
    gog_key(std::wstring key_id, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values)
        : id(std::move(key_id)) {
        for (const auto& [name, value] : values) {
            run_reg_exe(L"add " + std::wstring(gog_games_key) + L"\\" + id + L" /v " + name + L" /d " + quote_argument(value) + L" /f /reg:32");
        }
    }
    // Deletes the key with its values. The registry outlives a test, so a key left behind would
    // turn up in the next search. A copy of a gog_key would delete the key early, so build them in
    // place, as the array below does.
    ~gog_key() { run_reg_exe(L"delete " + std::wstring(gog_games_key) + L"\\" + id + L" /f /reg:32"); }
};

// Cuts each unit down to one byte, which is right for ASCII alone; the paths compared with the log
// must stay within that.
std::string narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

std::vector<std::wstring> paths_of(const source_search& search) {
    std::vector<std::wstring> paths;
    for (const source_candidate& c : search.candidates) paths.push_back(c.path);
    return paths;
}

// Wine's own home: what the search reads as ~, emptied of what a test planted.
struct wine_home {
    std::wstring path;
    std::wstring operator/(std::wstring_view name) const { return path + L"\\" + std::wstring(name); }
    void clear() const {
        for (const wchar_t* planted : {L"Games", L".config", L".var", L".local", L".steam"}) {
            if (GetFileAttributesW((*this / planted).c_str()) != INVALID_FILE_ATTRIBUTES) remove_with_linux_rm(*this / planted);
        }
    }
};

class SourceSearch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        home.path = wine_own_home(&why);
        ASSERT_FALSE(home.path.empty()) << why;
        home.clear();
    }
    void TearDown() override {
        if (!home.path.empty()) home.clear();
    }

    source_search search() {
        // Lives for one search, so the log holds that search's lines and no others; the text must
        // be taken before the capture goes out of scope.
        log_capture capture;
        source_search found = search_game_sources(f.paths, nullptr);
        log = capture.text();
        return found;
    }

    launcher_folder f;
    wine_home home;
    temp_dir installs;
    std::string log;
};

}  // namespace

TEST_F(SourceSearch, GogKeysInTheThirtyTwoBitViewGiveTheirFolders) {
    const std::wstring qor = installs / L"GOG Games\\Qor";
    ASSERT_TRUE(system_made(make_dirs(qor + L"\\app"), "make_dirs"));
    ASSERT_TRUE(put_file(qor + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(qor + L"\\goggame-1207665883.info", "{\"gameId\": \"1207665883\", \"rootGameId\": \"1207665883\"}"));
    ASSERT_TRUE(put_file(qor + L"\\goggame-1400000001.info", "{\"gameId\": \"1400000001\", \"rootGameId\": \"1207665883\"}"));
    const std::wstring by_exe = installs / L"ByExe";
    ASSERT_TRUE(put_file(by_exe + L"\\app\\gamedata.bin", "data"));
    const std::wstring other = installs / L"Other";
    ASSERT_TRUE(put_file(other + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(other + L"\\goggame-999.info", "{\"gameId\": \"999\"}"));
    const std::wstring empty = installs / L"Empty";
    ASSERT_TRUE(system_made(make_dirs(empty), "make_dirs"));

    const gog_key keys[] = {
        {L"1207665883", {{L"path", qor + L"\\"}, {L"exe", qor + L"\\qor.exe"}, {L"gameName", L"Qor"}}},
        {L"1207665884", {{L"exe", by_exe + L"\\qor.exe"}}},  // no name: a guess
        {L"1207665885", {{L"path", installs / L"Gone"}}},  // uninstalled, the key left behind
        {L"1207665886", {{L"path", other}}},               // a folder another game took over
        {L"1207665887", {{L"path", empty}}},
    };
    ASSERT_FALSE(HasFatalFailure());
    const source_search found = search();
    EXPECT_EQ(paths_of(found), (std::vector<std::wstring>{qor, by_exe + L"\\app"})) << log;
    ASSERT_FALSE(found.candidates.empty());
    EXPECT_EQ(found.candidates[0].gog_id, L"1207665883");
    EXPECT_TRUE(found.candidates[0].named_by_store);
    EXPECT_FALSE(found.candidates[1].named_by_store);
    const std::string where = "GOG key HKLM\\SOFTWARE\\GOG.com\\Games\\";
    EXPECT_NE(log.find(where + "1207665883: " + narrow(qor) + " (game data found)"), std::string::npos) << log;
    EXPECT_NE(log.find(where + "1207665884: " + narrow(by_exe) +
                       " (game data found, but no store's record names it Qor: listed as a guess)"),
              std::string::npos) << log;
    EXPECT_NE(log.find(where + "1207665886: " + narrow(other) + " (goggame-999.info is another game than 1207665886, skipped)"),
              std::string::npos) << log;
    // The folders without the game data are only counted.
    EXPECT_EQ(log.find("Gone"), std::string::npos) << log;
    EXPECT_EQ(log.find(narrow(empty)), std::string::npos) << log;
    EXPECT_NE(log.find("GOG key: 2 other GOG keys skipped (no game data there)."), std::string::npos) << log;
    EXPECT_NE(log.find("Found 2 sources of game data."), std::string::npos) << log;
}

TEST_F(SourceSearch, SetupsAreReadByTheirHeaders) {
    const std::string qor_setup = "QOR STAND-IN SETUP\ngogid\t1207665883\nfile\tapp\\gamedata.bin\tdata\n";
    ASSERT_TRUE(put_file(f.dir / L"setup_qor_1.0.exe", qor_setup));
    ASSERT_TRUE(put_file(f.dir / L"setup_qor_1.0-1.bin", std::string(1000, 'x')));
    ASSERT_TRUE(put_file(f.gamefiles(L"setup_other_2.0.exe"), "QOR STAND-IN SETUP\nfile\tapp\\other.bin\tx\n"));
    ASSERT_TRUE(put_file(f.gamefiles(L"setup_broken.exe"), "MZ not a setup"));
    // A setup of another game beside an installed copy whose id is known.
    ASSERT_TRUE(put_file(f.dir / L"setup_qor_other.exe", "QOR STAND-IN SETUP\ngogid\t999\nfile\tgamedata.bin\tx\n"));
    const std::wstring installed = home / L"Games\\Qor";
    ASSERT_TRUE(put_file(installed + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(installed + L"\\goggame-1207665883.info", "{\"gameId\": \"1207665883\", \"name\": \"Qor\"}"));
    const source_search found = search();
    ASSERT_EQ(found.candidates.size(), 2u) << log;
    EXPECT_EQ(found.candidates[1].path, f.dir / L"setup_qor_1.0.exe") << log;
    EXPECT_EQ(found.candidates[1].kind, candidate_kind::setup);
    EXPECT_EQ(found.candidates[1].gog_id, L"1207665883");
    EXPECT_EQ(found.candidates[1].bytes, qor_setup.size() + 1000);
    EXPECT_EQ(log.find("setup_other_2.0.exe"), std::string::npos) << log;
    EXPECT_NE(log.find("Gamefiles: 1 other setup skipped (no game data there)."), std::string::npos) << log;
    EXPECT_NE(log.find(": " + narrow(f.gamefiles(L"setup_broken.exe")) + " (innoextract cannot read it, skipped)"),
              std::string::npos) << log;
    EXPECT_TRUE(found.candidates[1].listing);
    EXPECT_FALSE(found.candidates[0].listing);  // an installed copy
}

// Listings a launch would refuse or could not read are not offered, though
// they name gamedata.bin. (A search of their own: each setup is a process
// start, which the 32-bit Wine makes slow enough to meet the time limit.)
TEST_F(SourceSearch, ASetupWhoseListingALaunchWouldRefuseIsNotOffered) {
    const auto listed_with = [](const char* line) {
        return std::string("QOR STAND-IN SETUP\nheaderline\t") + line + "\nfile\tapp\\gamedata.bin\tdata\n";
    };
    ASSERT_TRUE(put_file(f.gamefiles(L"setup_qor_warned.exe"), listed_with("Warning: odd data")));
    ASSERT_TRUE(put_file(f.gamefiles(L"setup_qor_odd.exe"), listed_with("Note: a line of another kind")));
    const source_search found = search();
    EXPECT_TRUE(found.candidates.empty()) << log;
    EXPECT_NE(log.find(": " + narrow(f.gamefiles(L"setup_qor_warned.exe")) + " (innoextract cannot read it, skipped)"),
              std::string::npos) << log;
    EXPECT_NE(log.find(": " + narrow(f.gamefiles(L"setup_qor_odd.exe")) +
                       " (innoextract's listing of it is not one the launcher reads, skipped)"),
              std::string::npos) << log;
}

// The search judges a setup by the listing a launch reads, and the launch
// from the setup it found reads that listing instead of starting innoextract
// again, until the setup changes. Here in a launcher folder as the player
// unpacks it, without a gamefiles folder yet, and with two languages: the
// launch then asks only for the chosen language's files.
TEST_F(SourceSearch, ALaunchFromAFoundSetupReadsTheSearchsListingUntilTheSetupChanges) {
    ASSERT_TRUE(system_made(RemoveDirectoryW(f.paths.dialog_path.c_str()), "RemoveDirectoryW"));
    ASSERT_TRUE(system_made(RemoveDirectoryW(f.paths.assets_path.c_str()), "RemoveDirectoryW"));
    ASSERT_TRUE(system_made(RemoveDirectoryW(f.paths.gamefiles_path.c_str()), "RemoveDirectoryW"));
    const std::wstring setup = f.dir / L"setup_qor_1.0.exe";
    const std::wstring runs = f.dir / L"innoextract-runs.txt";
    const std::string text = "QOR STAND-IN SETUP\nrunlog\tinnoextract-runs.txt\n"
                             "language\tenglish\tEnglish\nlanguage\tgerman\tDeutsch\n"
                             "file\tapp\\gamedata.bin\tdata\nlangfile\tenglish\tapp\\speech.dat\tenglish\n"
                             "langfile\tgerman\tapp\\speech.dat\tdeutsch!\n";
    struct row {
        const char* what;
        std::string rewritten;  // empty: the setup stays as the search listed it
        LONGLONG later;         // 100 ns ticks added to its last write time
        std::uint64_t listed_bytes;
    };
    const row rows[] = {
        {"unchanged", "", 0, 4 + 8},
        {"downloaded again, larger", text + "file\tapp\\extra.bin\textra\n", 0, 4 + 8 + 5},
        {"rewritten at the same size", text.substr(0, text.size() - 3) + "S!\n", 20000000, 4 + 8},
    };
    for (const row& r : rows) {
        ASSERT_TRUE(put_file(setup, text));
        DeleteFileW(runs.c_str());
        const source_search found = search();
        ASSERT_EQ(found.candidates.size(), 1u) << log;
        ASSERT_TRUE(found.candidates[0].listing) << r.what;
        EXPECT_EQ(times_in(read_bytes(runs), "-s -l --list-sizes --list-languages -n --color=0 --progress=0 "), 1u)
            << r.what << read_bytes(runs);
        if (!r.rewritten.empty()) {
            ASSERT_TRUE(write_bytes(setup, r.rewritten));
        }
        if (r.later != 0) {
            unique_hfile file(CreateFileW(setup.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          0, nullptr));
            ASSERT_TRUE(system_made(file, "CreateFileW"));
            FILETIME written{};
            ASSERT_TRUE(system_made(GetFileTime(file.get(), nullptr, nullptr, &written), "GetFileTime"));
            ULARGE_INTEGER ticks{{written.dwLowDateTime, written.dwHighDateTime}};
            ticks.QuadPart += static_cast<ULONGLONG>(r.later);
            written = {ticks.LowPart, ticks.HighPart};
            ASSERT_TRUE(system_made(SetFileTime(file.get(), nullptr, nullptr, &written), "SetFileTime"));
        }
        DeleteFileW(runs.c_str());
        game_data_source source;
        source.installer = found.candidates[0].path;
        source.data_language = L"german";
        source.searched_listing = found.candidates[0].listing;
        read_chosen_setup_headers(f.paths, &source);
        ASSERT_TRUE(source.headers) << r.what;
        EXPECT_TRUE(source.headers->listed) << r.what;
        EXPECT_EQ(source.headers->language.name, L"german") << r.what;
        EXPECT_EQ(source.headers->listing.total_bytes, r.listed_bytes) << r.what;
        const std::string asked = read_bytes(runs);
        EXPECT_EQ(times_in(asked, "--list-languages"), r.rewritten.empty() ? 0u : 1u) << r.what << "\n" << asked;
        EXPECT_EQ(times_in(asked, "-s -l --list-sizes --language=german -n --color=0 --progress=0 "), 1u)
            << r.what << "\n" << asked;
    }
}

TEST_F(SourceSearch, LinuxSideThroughDriveZ) {
    // Wine's real environment: no HOME on the Windows side, only WINEHOMEDIR.
    EXPECT_EQ(GetEnvironmentVariableW(L"HOME", nullptr, 0), 0u);
    // Heroic's list names a game in its own folder; ~/Games holds another copy.
    const std::wstring heroic_game = home / L"Games\\Heroic\\Qor";
    ASSERT_TRUE(put_file(heroic_game + L"\\gamedata.bin", "data"));
    const std::string heroic_list = "{\"installed\": [{\"appName\": \"1207665883\", \"title\": \"Qor\", \"install_path\": \"" +
                                    unix_name(heroic_game) + "\", \"is_dlc\": false}]}";
    ASSERT_TRUE(put_file(home / L".config\\heroic\\gog_store\\installed.json", heroic_list));
    const std::wstring games_copy = home / L"Games\\QorCopy";
    ASSERT_TRUE(put_file(games_copy + L"\\gamefiles\\app\\gamedata.bin", "data"));
    ASSERT_TRUE(system_made(make_dirs(home / L"Games\\NotQor"), "make_dirs"));
    // A record that no longer matches its gamedata.bin: a copy half replaced.
    const std::wstring damaged = home / L"Games\\Damaged";
    ASSERT_TRUE(put_file(damaged + L"\\gamedata.bin", "data"));
    game_data_record record;
    record.files.push_back(record_file{L"gamedata.bin", 5, {}});
    ASSERT_TRUE(put_file(damaged + L"\\gamedata.sha256", format_record(record)));

    const source_search found = search();
    const std::vector<std::wstring> paths = paths_of(found);
    const auto has = [&](const std::wstring& path) {
        for (const std::wstring& p : paths) {
            if (_wcsicmp(p.c_str(), path.c_str()) == 0) return true;
        }
        return false;
    };
    // The search sees the Linux side through Z:.
    const auto via_z = [](const std::wstring& path) { return wine_path_of_linux(widen(unix_name(path))); };
    EXPECT_TRUE(has(via_z(heroic_game))) << log;
    EXPECT_TRUE(has(via_z(games_copy) + L"\\gamefiles\\app")) << log;
    EXPECT_FALSE(has(via_z(damaged))) << log;
    ASSERT_FALSE(found.candidates.empty());
    EXPECT_EQ(found.candidates[0].place, candidate_place::heroic) << log;
    EXPECT_TRUE(found.candidates[0].named_by_store) << log;  // Heroic's title names it
    EXPECT_NE(log.find("Heroic 1207665883: Z:\\"), std::string::npos) << log;
    EXPECT_EQ(log.find("NotQor"), std::string::npos) << log;
    EXPECT_NE(log.find("Games folder: 2 other folders skipped (no game data there)."), std::string::npos) << log;
    EXPECT_NE(log.find("Damaged (gamedata.bin differs from its record, skipped)"), std::string::npos) << log;
}

// Uninstall keys are read in both views, a REG_EXPAND_SZ location is
// expanded, and only full drive or network paths are looked at: a relative
// path, a bare drive and the device forms are counted, never probed. A
// store's file larger than its cap is skipped with its line.
TEST_F(SourceSearch, UninstallKeysInBothViewsAndOnlyFullPaths) {
    const std::wstring uninstall = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const std::wstring wide_install = installs / L"Qor64";
    ASSERT_TRUE(put_file(wide_install + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(wide_install + L"\\goggame-1207665883.info", "{\"gameId\": \"1207665883\", \"name\": \"Qor\"}"));
    const std::wstring capped = installs / L"Capped";
    ASSERT_TRUE(put_file(capped + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(capped + L"\\goggame-1400000002.info", std::string((1 << 20) + 1, ' ')));
    ASSERT_TRUE(system_made(SetEnvironmentVariableW(L"QOR_TEST_INSTALLS", trim_folder(installs.path()).c_str()), "SetEnvironmentVariableW"));
    struct key_row {
        const wchar_t* name;
        const wchar_t* type;
        std::wstring location;
        const wchar_t* view;
    };
    const key_row keys[] = {
        {L"1207665883_is1", L"REG_EXPAND_SZ", L"%QOR_TEST_INSTALLS%\\Qor64", L"/reg:64"},
        {L"1400000002_is1", L"REG_SZ", capped, L"/reg:32"},
        {L"1400000003_is1", L"REG_SZ", L"Games\\Qor", L"/reg:32"},
        {L"1400000004_is1", L"REG_SZ", L"C:", L"/reg:32"},
        {L"1400000005_is1", L"REG_SZ", L"\\\\.\\pipe\\qor", L"/reg:32"},
        {L"1400000006_is1", L"REG_SZ", L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Qor", L"/reg:64"},
        {L"Private Diary Pro", L"REG_SZ", installs / L"Diary", L"/reg:64"},
        // A share on a server that is not there: waited for at most a second.
        {L"1400000007_is1", L"REG_SZ", L"\\\\qor-no-such-server\\games\\Qor", L"/reg:32"},
    };
    for (const key_row& k : keys) {
        run_reg_exe(L"add " + quote_argument(uninstall + k.name) + L" /v InstallLocation /t " + k.type + L" /d " +
                    quote_argument(k.location) + L" /f " + k.view);
    }
    const source_search found = search();
    for (const key_row& k : keys) run_reg_exe(L"delete " + quote_argument(uninstall + k.name) + L" /f " + k.view);
    SetEnvironmentVariableW(L"QOR_TEST_INSTALLS", nullptr);

    ASSERT_EQ(found.candidates.size(), 2u) << log;
    EXPECT_EQ(found.candidates[0].path, wide_install) << log;
    EXPECT_TRUE(found.candidates[0].named_by_store);
    EXPECT_EQ(found.candidates[1].path, capped) << log;
    EXPECT_NE(log.find("GOG file " + narrow(capped) + "\\goggame-1400000002.info: larger than 1 MiB, no store's file; skipped."),
              std::string::npos) << log;
    EXPECT_EQ(log.find("Private Diary"), std::string::npos) << log;
    EXPECT_EQ(log.find("pipe"), std::string::npos) << log;
    EXPECT_EQ(log.find("qor-no-such-server"), std::string::npos) << log;
    EXPECT_NE(log.find(" other uninstall entries skipped (no game data there)."), std::string::npos) << log;
}

TEST_F(SourceSearch, NothingFoundSaysWhereItLooked) {
    const source_search found = search();
    EXPECT_TRUE(found.candidates.empty()) << log;
    EXPECT_NE(log.find("No game data found."), std::string::npos) << log;
    // path() ends in a separator and the log names the folder without it, hence the one character
    // cut off.
    EXPECT_NE(log.find("Launcher folder " + narrow(f.dir.path().substr(0, f.dir.path().size() - 1)) + ": no setup"),
              std::string::npos) << log;
    // The places searched are reported even when none of them gave a candidate.
    EXPECT_FALSE(found.places.empty());
}

TEST(PickedFolder, DataAtTopInAppGameOrGamefilesApp) {
    temp_dir d;
    struct row {
        const wchar_t* data;
        const wchar_t* folder;
    };
    const row rows[] = {{L"a\\gamedata.bin", L"a"},
                        {L"b\\app\\gamedata.bin", L"b\\app"},
                        {L"c\\game\\gamedata.bin", L"c\\game"},
                        {L"e\\gamefiles\\app\\gamedata.bin", L"e\\gamefiles\\app"}};
    for (const row& r : rows) {
        ASSERT_TRUE(put_file(d / r.data, "x"));
        std::wstring data_folder;
        EXPECT_TRUE(find_game_data_folder(d / std::wstring(r.folder).substr(0, 1), &data_folder));
        EXPECT_EQ(data_folder, d / r.folder);
    }
    ASSERT_TRUE(system_made(make_dirs(d / L"old\\gamedata.bin"), "make_dirs"));  // a folder of that name is no data
    std::wstring data_folder;
    EXPECT_FALSE(find_game_data_folder(d / L"old", &data_folder));
    EXPECT_EQ(no_game_data_sentence(L"C:\\Games\\Old\\"),
              L"C:\\Games\\Old has no gamedata.bin in itself, app\\, game\\ or gamefiles\\app\\.");
}

// Whatever the places hold, the search ends at its time limit with what it
// has found: here an innoextract that would take a minute over a setup's
// headers, beside an installed copy found before it.
TEST_F(SourceSearch, TheTimeLimitEndsTheSearchWithWhatItFound) {
    const std::wstring installed = home / L"Games\\Qor";
    ASSERT_TRUE(put_file(installed + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(put_file(f.dir / L"setup_qor_1.0.exe", "QOR STAND-IN SETUP\nstallheaders\t60000\nfile\tapp\\gamedata.bin\tdata\n"));
    const ULONGLONG started = GetTickCount64();
    const source_search found = search();
    const ULONGLONG took = GetTickCount64() - started;
    EXPECT_GE(took, search_time_limit_ms);
    EXPECT_LT(took, search_time_limit_ms + 2000) << log;
    EXPECT_FALSE(found.stopped);
    ASSERT_EQ(found.candidates.size(), 1u) << log;
    EXPECT_EQ(found.candidates[0].path, installed) << log;
    EXPECT_NE(log.find("The search for the game data took 5 s and ended there with what it had found."), std::string::npos)
        << log;
}
