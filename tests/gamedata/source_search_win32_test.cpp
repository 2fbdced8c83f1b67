// The search for the game's data on a real prefix: keys written with Wine's
// reg.exe in the 32-bit view as GOG's setups write them, real folders, the
// Linux side through Z: with HOME pointed at a folder of the test, and
// setups read by the stand-in innoextract.
#include "gamedata/source_search_win32.h"

#include "gamedata/game_data_record.h"
#include "gamedata/source_search_parse.h"

#include <gtest/gtest.h>

#include "launcher_folder_win32.h"
#include "logging/command_line.h"
#include "support/log_capture_win32.h"
#include "support/process_win32.h"
#include "support/store_traces_win32.h"
#include "support/system_error_win32.h"
#include "support/wine_unix_win32.h"

namespace {

constexpr wchar_t gog_games_key[] = L"HKLM\\SOFTWARE\\GOG.com\\Games";

// Writes GOG's key for id, the given values in the 32-bit view; removes it when it goes.
// A key it cannot write is a fatal failure its test asks for after making it.
struct gog_key {
    std::wstring id;
    gog_key(std::wstring key_id, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values)
        : id(std::move(key_id)) {
        for (const auto& [name, value] : values) {
            run_reg_exe(L"add " + std::wstring(gog_games_key) + L"\\" + id + L" /v " + name + L" /d " + quote_argument(value) + L" /f /reg:32");
        }
    }
    ~gog_key() { run_reg_exe(L"delete " + std::wstring(gog_games_key) + L"\\" + id + L" /f /reg:32"); }
};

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

class SourceSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The Linux side is a folder of the test, not the machine's home.
        wchar_t old_home[1040] = {};
        had_home = GetEnvironmentVariableW(L"HOME", old_home, 1040) > 0;
        saved_home = old_home;
        const std::string unix_home = unix_name(home.path());
        ASSERT_FALSE(unix_home.empty());
        SetEnvironmentVariableW(L"HOME", widen(unix_home).c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(L"HOME", had_home ? saved_home.c_str() : nullptr); }

    source_search search() {
        log_capture capture;
        source_search found = search_game_sources(f.paths, nullptr);
        log = capture.text();
        return found;
    }

    launcher_folder f;
    temp_dir home;
    temp_dir installs;
    std::string log;
    bool had_home = false;
    std::wstring saved_home;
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
        {L"1207665883", {{L"path", qor + L"\\"}, {L"exe", qor + L"\\qor.exe"}}},
        {L"1207665884", {{L"exe", by_exe + L"\\qor.exe"}}},
        {L"1207665885", {{L"path", installs / L"Gone"}}},  // uninstalled, the key left behind
        {L"1207665886", {{L"path", other}}},               // a folder another game took over
        {L"1207665887", {{L"path", empty}}},
    };
    ASSERT_FALSE(HasFatalFailure());
    const source_search found = search();
    EXPECT_EQ(paths_of(found), (std::vector<std::wstring>{qor, by_exe + L"\\app"})) << log;
    ASSERT_FALSE(found.candidates.empty());
    EXPECT_EQ(found.candidates[0].gog_id, L"1207665883");
    const std::string where = "GOG key HKLM\\SOFTWARE\\GOG.com\\Games\\";
    EXPECT_NE(log.find(where + "1207665883: " + narrow(qor) + " (game data found)"), std::string::npos) << log;
    EXPECT_NE(log.find(where + "1207665885: " + narrow(installs / L"Gone") + " (folder gone, skipped)"), std::string::npos) << log;
    EXPECT_NE(log.find(where + "1207665886: " + narrow(other) + " (goggame-999.info is another game than 1207665886, skipped)"),
              std::string::npos) << log;
    EXPECT_NE(log.find(where + "1207665887: " + narrow(empty) + " (no game data)"), std::string::npos) << log;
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
    ASSERT_TRUE(put_file(installed + L"\\goggame-1207665883.info", "{\"gameId\": \"1207665883\"}"));
    const source_search found = search();
    ASSERT_EQ(found.candidates.size(), 2u) << log;
    EXPECT_EQ(found.candidates[1].path, f.dir / L"setup_qor_1.0.exe") << log;
    EXPECT_EQ(found.candidates[1].kind, candidate_kind::setup);
    EXPECT_EQ(found.candidates[1].gog_id, L"1207665883");
    EXPECT_EQ(found.candidates[1].bytes, qor_setup.size() + 1000);
    EXPECT_NE(log.find(": " + narrow(f.gamefiles(L"setup_other_2.0.exe")) + " (no game data in it, skipped)"), std::string::npos)
        << log;
    EXPECT_NE(log.find(": " + narrow(f.gamefiles(L"setup_broken.exe")) + " (innoextract cannot read it, skipped)"),
              std::string::npos) << log;
}

TEST_F(SourceSearch, LinuxSideThroughDriveZ) {
    // Heroic's list names a game in its own folder; ~/Games holds another copy.
    const std::wstring heroic_game = home / L"Games\\Heroic\\Qor";
    ASSERT_TRUE(put_file(heroic_game + L"\\gamedata.bin", "data"));
    const std::string heroic_list = "{\"installed\": [{\"appName\": \"1207665883\", \"install_path\": \"" +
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
    EXPECT_NE(log.find("Heroic 1207665883: Z:\\"), std::string::npos) << log;
    EXPECT_NE(log.find("NotQor (no game data)"), std::string::npos) << log;
    EXPECT_NE(log.find("Damaged (gamedata.bin differs from its record, skipped)"), std::string::npos) << log;
}

TEST_F(SourceSearch, NothingFoundSaysWhereItLooked) {
    const source_search found = search();
    EXPECT_TRUE(found.candidates.empty()) << log;
    EXPECT_NE(log.find("No game data found."), std::string::npos) << log;
    EXPECT_NE(log.find("Launcher folder " + narrow(f.dir.path().substr(0, f.dir.path().size() - 1)) + ": no setup"),
              std::string::npos) << log;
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
