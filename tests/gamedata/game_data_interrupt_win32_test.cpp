// Game data that survives anything: each of the three ways of providing it,
// interrupted three ways, never leaves a file cut under its final name nor
// a gamedata.bin beside incomplete data, and the next provisioning
// completes. Then damaged data is found by the check or the verification
// and repaired from the recorded source.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/unique_handle.h"
#include "common/file_io_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/game_data_win32.h"
#include "gamedata/tree_copy_win32.h"
#include "support/links_win32.h"
#include "support/log_capture_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "launcher_folder_win32.h"

namespace {

enum class source_kind { installed, setup_top, setup_app };
enum class interruption { stopped, unreadable, killed };

const char* name_of(source_kind kind) {
    switch (kind) {
        case source_kind::installed: return "installed copy";
        case source_kind::setup_top: return "setup with gamedata.bin at the top";
        case source_kind::setup_app: return "setup with data under app";
    }
    return "";
}

const char* name_of(interruption how) {
    switch (how) {
        case interruption::stopped: return "stopped after some files";
        case interruption::unreadable: return "one source file unreadable";
        case interruption::killed: return "process killed in a large file";
    }
    return "";
}

constexpr int large_mib = 48;

std::string large_content() {
    std::string mebibyte(1 << 20, '\0');
    for (std::size_t b = 0; b < mebibyte.size(); ++b) mebibyte[b] = static_cast<char>(b);
    std::string all;
    for (int m = 0; m < large_mib; ++m) all += mebibyte;
    return all;
}

struct data_file {
    std::wstring asset;  // below the assets folder, backslashes
    std::string content;
    bool large = false;
};

// The game's files as they end up in the assets folder, gamedata.bin among
// them; the large one only where a process is killed in it.
std::vector<data_file> game_files(bool with_large) {
    std::vector<data_file> files{{L"gamedata.bin", "the data"}, {L"Dialog\\line.wav", "RIFF line"}};
    for (int i = 0; i < 20; ++i) {
        files.push_back({L"levels\\level" + std::to_wstring(i) + L".bin", "level " + std::to_string(i)});
    }
    files.push_back({L"zz_last.txt", "last"});
    if (with_large) files.push_back({L"movies\\intro.bik", large_content(), true});
    return files;
}

std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring forward(std::wstring path) {
    for (wchar_t& c : path) c = c == L'\\' ? L'/' : c;
    return path;
}


// Where the source keeps a file that lands at asset in the assets folder.
std::wstring source_path(source_kind kind, const data_file& file) {
    if (kind == source_kind::setup_app) return L"app\\" + file.asset;
    if (kind == source_kind::setup_top && file.asset != L"gamedata.bin") return L"app\\" + file.asset;
    return file.asset;
}

// The source, made in elsewhere; *chosen names it as the source dialog would.
void make_source(source_kind kind, const std::vector<data_file>& files, const temp_dir& elsewhere,
                 game_data_source* chosen) {
    if (kind == source_kind::installed) {
        for (const data_file& file : files) {
            ensure_parent_dir(elsewhere / file.asset);
            ASSERT_TRUE(write_bytes(elsewhere / file.asset, file.content));
        }
        chosen->installed_app = elsewhere.path();
        return;
    }
    std::string setup = "QOR STAND-IN SETUP\n";
    for (const data_file& file : files) {
        const std::string where = narrow(source_path(kind, file));
        setup += file.large ? "large\t" + where + "\t" + std::to_string(large_mib) + "\n"
                            : "file\t" + where + "\t" + file.content + "\n";
    }
    ASSERT_TRUE(write_bytes(elsewhere / L"setup_qor_1.exe", setup));
    chosen->installer = elsewhere / L"setup_qor_1.exe";
}

// The launcher folder provisioned from an installed copy made in elsewhere.
void provision_from_installed_copy(const launcher_folder& f, const temp_dir& elsewhere,
                                   const std::vector<data_file>& files, game_data_source* source) {
    ASSERT_NO_FATAL_FAILURE(make_source(source_kind::installed, files, elsewhere, source));
    ASSERT_TRUE(provision_game_data(f.paths, *source, launch_reporter{}));
}

// No file of the game is cut under its final name, whatever happened; when
// gamedata.bin is there, so is every other file.
void expect_nothing_cut(const launcher_folder& f, const std::vector<data_file>& files, const std::string& row) {
    const bool committed = file_exists(f.paths.gamedata_path);
    for (const data_file& file : files) {
        const std::wstring path = f.assets(file.asset);
        if (!file_exists(path)) {
            EXPECT_FALSE(committed) << row << ": gamedata.bin is there without " << narrow(file.asset);
            continue;
        }
        EXPECT_TRUE(read_bytes(path) == file.content) << row << ": " << narrow(file.asset) << " is not whole";
    }
}

// Sets stop once the assets folder holds count files: a player pressing
// Cancel part way through the copy or the merge.
struct stop_after_files {
    stop_after_files(const std::wstring& folder, std::uint64_t count, HANDLE stop)
        : watcher([this, folder, count, stop] {
              while (!done.load()) {
                  if (size_of_tree(folder).files >= count) {
                      SetEvent(stop);
                      return;
                  }
                  Sleep(0);
              }
          }) {}
    ~stop_after_files() {
        done.store(true);
        watcher.join();
    }
    std::atomic<bool> done{false};
    std::thread watcher;
};

bool any_part_file(const std::wstring& folder) {
    for (const std::wstring& name : listed_names(folder)) {
        const std::wstring path = folder + L"\\" + name;
        if (name.size() > 9 && name.substr(name.size() - 9) == L".qor-part") return true;
        if (folder_exists(path) && any_part_file(path)) return true;
    }
    return false;
}

// Runs the child that provisions, and kills it once the large file is being
// written (a part file of the copy, or innoextract's file in the scratch folder).
void provision_and_kill(const launcher_folder& f, source_kind kind, const game_data_source& source) {
    const std::wstring child = env_path("QOR_TOOLS_DIR") + L"\\qor-provision-child.exe";
    // No argument ends in a backslash, which would escape its closing quote.
    const auto quoted = [](std::wstring path) {
        while (!path.empty() && path.back() == L'\\') path.pop_back();
        return L"\"" + path + L"\"";
    };
    const std::wstring args = quoted(f.dir.path()) + L" " +
                              (kind == source_kind::installed ? L"installed " + quoted(source.installed_app)
                                                              : L"setup " + quoted(source.installer));
    const std::wstring large = kind == source_kind::installed ? f.assets(L"movies\\intro.bik.qor-part")
                                                              : f.scratch() + L"\\" +
                                                                    source_path(kind, {L"movies\\intro.bik", ""});
    child_process process;
    ASSERT_TRUE(start_process(child, args, L"", &process));
    bool seen = false;
    for (int i = 0; i < 60000 && !seen; ++i) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        seen = GetFileAttributesExW(large.c_str(), GetFileExInfoStandard, &info) && info.nFileSizeLow > (1u << 20);
        if (!seen) Sleep(1);
    }
    ASSERT_TRUE(seen) << "the large file was never written";
    ASSERT_TRUE(system_made(TerminateProcess(process.process.get(), 9), "TerminateProcess"));
    DWORD code = 0;
    ASSERT_TRUE(wait_exit(process, 10000, &code));
    // The killed launcher's tools end with it (its job); give Wine a moment to close their files.
    for (int i = 0; i < 100 && children_running(L"innoextract-stand-in.exe") > 0; ++i) Sleep(20);
    Sleep(200);
}

class GameDataInterrupted : public ::testing::Test {
protected:
    log_capture log;
};

}  // namespace

TEST_F(GameDataInterrupted, NothingIsCutAndTheNextProvisioningCompletes) {
    for (source_kind kind : {source_kind::installed, source_kind::setup_top, source_kind::setup_app}) {
        for (interruption how : {interruption::stopped, interruption::unreadable, interruption::killed}) {
            const std::string row = std::string(name_of(kind)) + ", " + name_of(how);
            launcher_folder f;
            temp_dir elsewhere;
            const std::vector<data_file> files = game_files(how == interruption::killed);
            game_data_source source;
            ASSERT_NO_FATAL_FAILURE(make_source(kind, files, elsewhere, &source));

            if (how == interruption::stopped) {
                unique_handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
                stop_after_files watch(f.paths.assets_path, 5, stop.get());
                provision_game_data(f.paths, source, launch_reporter{}, stop.get());
            } else if (how == interruption::unreadable) {
                // The installed game's file is held by another program; a
                // setup's unpacked file is held in the scratch folder.
                const std::wstring held = kind == source_kind::installed
                                              ? elsewhere / L"levels\\level7.bin"
                                              : f.scratch() + L"\\app\\levels\\zz_held.bin";
                ensure_parent_dir(held);
                if (kind != source_kind::installed) {
                    ASSERT_TRUE(write_bytes(held, "held"));
                }
                unique_hfile holder(CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
                ASSERT_TRUE(system_made(holder, "CreateFileW")) << row;
                EXPECT_FALSE(provision_game_data(f.paths, source, launch_reporter{})) << row;
                const std::string name = narrow(held.substr(held.rfind(L'\\') + 1)) + " (GetLastError=32)";
                EXPECT_NE(log.text().find(name), std::string::npos) << row << ": the file is not named";
                EXPECT_FALSE(file_exists(f.paths.gamedata_path)) << row;
            } else {
                ASSERT_NO_FATAL_FAILURE(provision_and_kill(f, kind, source));
                EXPECT_FALSE(file_exists(f.paths.gamedata_path)) << row;
            }
            expect_nothing_cut(f, files, row);

            ASSERT_TRUE(provision_game_data(f.paths, source, launch_reporter{})) << row << "\n" << log.text();
            expect_nothing_cut(f, files, row);
            EXPECT_FALSE(any_part_file(f.paths.gamefiles_path)) << row;
            game_data_record record;
            ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid) << row;
            EXPECT_EQ(record.files.back().path, L"gamedata.bin") << row;
            for (const data_file& file : files) {
                bool listed = false;
                for (const record_file& entry : record.files) listed |= entry.path == forward(file.asset);
                EXPECT_TRUE(listed) << row << ": " << narrow(file.asset) << " is not in the record";
            }
            EXPECT_TRUE(find_missing_or_cut(f.paths, record).empty()) << row;
            std::vector<std::wstring> damaged;
            EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::intact)
                << row << ": " << testing::PrintToString(damaged);
        }
    }
}

// A cut gamedata.bin and a missing file are seen by the check before a
// launch; a changed file of the same size only by the verification. The
// repair takes them again from the recorded source.
TEST_F(GameDataInterrupted, DamagedFilesAreFoundAndRepairedFromTheRecordedSource) {
    for (source_kind kind : {source_kind::installed, source_kind::setup_top, source_kind::setup_app}) {
        const std::string row = name_of(kind);
        launcher_folder f;
        temp_dir elsewhere;
        const std::vector<data_file> files = game_files(false);
        game_data_source source;
        ASSERT_NO_FATAL_FAILURE(make_source(kind, files, elsewhere, &source));
        ASSERT_TRUE(provision_game_data(f.paths, source, launch_reporter{})) << row << "\n" << log.text();
        ASSERT_TRUE(write_bytes(f.paths.gamedata_path, "the d"));  // cut
        ASSERT_TRUE(system_made(DeleteFileW(f.assets(L"levels\\level3.bin").c_str()), "DeleteFileW"));
        ASSERT_TRUE(write_bytes(f.assets(L"levels\\level5.bin"), "LEVEL 5"));  // same size, other bytes
        ASSERT_TRUE(write_bytes(f.assets(L"mine.sav"), "the player's own file"));

        game_data_record record;
        ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid) << row;
        EXPECT_EQ(find_missing_or_cut(f.paths, record),
                  (std::vector<std::wstring>{L"levels/level3.bin", L"gamedata.bin"}))
            << row;
        EXPECT_EQ(damaged_files_line(2, L"levels/level3.bin"),
                  L"WARNING: 2 game data files are missing or damaged (first: levels/level3.bin).");
        std::vector<std::wstring> damaged;
        EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::damaged);
        EXPECT_EQ(damaged, (std::vector<std::wstring>{L"levels/level3.bin", L"levels/level5.bin", L"gamedata.bin"}))
            << row;

        game_data_source repair;
        (record.kind == record_source_kind::setup ? repair.installer : repair.installed_app) = record.source;
        repair.repair = damaged;
        ASSERT_TRUE(provision_game_data(f.paths, repair, launch_reporter{})) << row << "\n" << log.text();
        expect_nothing_cut(f, files, row);
        EXPECT_EQ(read_bytes(f.assets(L"mine.sav")), "the player's own file") << row;
        ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid) << row;
        EXPECT_EQ(verify_game_data(f.paths, record, launch_reporter{}, nullptr, &damaged), verify_result::intact)
            << row;
    }
}

// A repair from the launcher's own game folder would copy each file onto
// itself: refused with a sentence. A repair of files outside the dialog
// folder leaves the dialog conversion as it was.
TEST_F(GameDataInterrupted, ARepairNeverTakesTheGameFolderItselfAndKeepsTheConversion) {
    launcher_folder f;
    temp_dir elsewhere;
    const std::vector<data_file> files = game_files(false);
    game_data_source source;
    ASSERT_NO_FATAL_FAILURE(provision_from_installed_copy(f, elsewhere, files, &source));
    ASSERT_TRUE(write_bytes(f.paths.convert_marker_path, "dialog conversion completed\n"));
    ASSERT_TRUE(system_made(DeleteFileW(f.assets(L"levels\\level3.bin").c_str()), "DeleteFileW"));

    game_data_source repair;
    repair.installed_app = f.paths.assets_path;
    repair.repair = {L"levels/level3.bin"};
    const std::size_t before = log.text().size();
    EXPECT_FALSE(provision_game_data(f.paths, repair, launch_reporter{}));
    EXPECT_NE(log.text().find("is the launcher's own game folder, so its files cannot be copied from there", before),
              std::string::npos)
        << log.text().substr(before);

    repair.installed_app = source.installed_app;
    ASSERT_TRUE(provision_game_data(f.paths, repair, launch_reporter{})) << log.text().substr(before);
    EXPECT_TRUE(file_exists(f.paths.convert_marker_path));
    expect_nothing_cut(f, files, "repaired");
}

// The source changed since the record was written: one file cut there
// (told by its size before it is taken), one of the same size with other
// bytes (told by its digest). Neither is taken, their entries stay, one
// WARNING names them; a file the source still has is repaired.
TEST_F(GameDataInterrupted, ARepairTakesNothingTheSourceNoLongerHasAsRecorded) {
    for (source_kind kind : {source_kind::installed, source_kind::setup_top, source_kind::setup_app}) {
        const std::string row = name_of(kind);
        launcher_folder f;
        temp_dir elsewhere;
        std::vector<data_file> files = game_files(false);
        game_data_source source;
        ASSERT_NO_FATAL_FAILURE(make_source(kind, files, elsewhere, &source));
        ASSERT_TRUE(provision_game_data(f.paths, source, launch_reporter{})) << row << "\n" << log.text();
        game_data_record before_repair;
        ASSERT_EQ(load_game_data_record(f.paths, &before_repair), record_state::valid) << row;
        for (const wchar_t* name : {L"levels\\level3.bin", L"levels\\level4.bin", L"levels\\level5.bin"}) {
            ASSERT_TRUE(system_made(DeleteFileW(f.assets(name).c_str()), "DeleteFileW")) << row;
        }
        for (data_file& file : files) {
            if (file.asset == L"levels\\level3.bin") file.content = "lev";      // cut
            if (file.asset == L"levels\\level4.bin") file.content = "LEVEL 4";  // same size, other bytes
        }
        game_data_source changed;
        ASSERT_NO_FATAL_FAILURE(make_source(kind, files, elsewhere, &changed));
        // The same bytes, but behind a folder link that leads out of the source.
        temp_dir outside;
        bool linked = false;
        if (kind == source_kind::installed) {
            ASSERT_TRUE(system_made(MoveFileW((elsewhere / L"Dialog").c_str(), (outside / L"Dialog").c_str()),
                                    "MoveFileW"));
            linked = make_symbolic_link(elsewhere / L"Dialog", outside / L"Dialog", true);
            if (linked) {
                ASSERT_TRUE(system_made(DeleteFileW(f.assets(L"Dialog\\line.wav").c_str()), "DeleteFileW"));
            }
        }

        game_data_source repair;
        repair.installed_app = source.installed_app;
        repair.installer = source.installer;
        repair.repair = {L"levels/level3.bin", L"levels/level4.bin", L"levels/level5.bin"};
        if (linked) repair.repair.push_back(L"Dialog/line.wav");
        const std::size_t before = log.text().size();
        EXPECT_FALSE(provision_game_data(f.paths, repair, launch_reporter{})) << row;
        const std::string run = log.text().substr(before);
        const std::string whose = kind == source_kind::installed ? "the installed copy " + narrow(source.installed_app)
                                                                 : "the setup " + narrow(source.installer);
        EXPECT_NE(run.find("WARNING: " + whose + " no longer has " + (linked ? "3" : "2") +
                           " files as the game data record has them, so they were not taken: "
                           "levels/level3.bin, levels/level4.bin" + (linked ? ", Dialog/line.wav" : "") + ".\r\n"),
                  std::string::npos)
            << row << "\n" << run;
        if (linked) {
            EXPECT_FALSE(file_exists(f.assets(L"Dialog\\line.wav")));
        }
        EXPECT_EQ(run.find("Game data repaired."), std::string::npos) << row << "\n" << run;
        EXPECT_FALSE(file_exists(f.assets(L"levels\\level3.bin"))) << row;
        EXPECT_FALSE(file_exists(f.assets(L"levels\\level4.bin"))) << row;
        EXPECT_EQ(read_bytes(f.assets(L"levels\\level5.bin")), "level 5") << row;
        game_data_record after;
        ASSERT_EQ(load_game_data_record(f.paths, &after), record_state::valid) << row;
        ASSERT_EQ(after.files.size(), before_repair.files.size()) << row;
        for (std::size_t i = 0; i < after.files.size(); ++i) {
            EXPECT_EQ(after.files[i].size, before_repair.files[i].size) << row << ": " << narrow(after.files[i].path);
            EXPECT_EQ(after.files[i].digest, before_repair.files[i].digest) << row << ": " << narrow(after.files[i].path);
        }
    }
}

// A folder link in the assets folder: the copy and the merge write through
// it, and the check finds the files there, so they never count as missing
// (which would ask for a repair on every launch). A link back to the
// assets folder is not walked round and round.
TEST_F(GameDataInterrupted, FilesBehindAFolderLinkInTheAssetsFolderAreFound) {
    for (source_kind kind : {source_kind::installed, source_kind::setup_top}) {
        const std::string row = name_of(kind);
        launcher_folder f;
        temp_dir elsewhere;
        temp_dir levels_elsewhere;
        if (!make_symbolic_link(f.assets(L"levels"), levels_elsewhere.path(), true) ||
            !make_symbolic_link(f.assets(L"loop"), f.paths.assets_path, true)) {
            GTEST_SKIP() << "no folder link can be made here";
        }
        const std::vector<data_file> files = game_files(false);
        game_data_source source;
        ASSERT_NO_FATAL_FAILURE(make_source(kind, files, elsewhere, &source));
        ASSERT_TRUE(provision_game_data(f.paths, source, launch_reporter{})) << row << "\n" << log.text();
        EXPECT_EQ(read_bytes(levels_elsewhere / L"level3.bin"), "level 3") << row;
        game_data_record record;
        ASSERT_EQ(load_game_data_record(f.paths, &record), record_state::valid) << row;
        EXPECT_EQ(find_missing_or_cut(f.paths, record), std::vector<std::wstring>{}) << row;
        remove_with_linux_rm(f.assets(L"loop"));
        remove_with_linux_rm(f.assets(L"levels"));
    }
}

// A record that cannot be trusted is no record: one WARNING naming it, no
// check, and the next complete provisioning writes it anew.
TEST_F(GameDataInterrupted, ADamagedRecordIsIgnoredAndWrittenAnew) {
    launcher_folder f;
    temp_dir elsewhere;
    const std::vector<data_file> files = game_files(false);
    game_data_source source;
    ASSERT_NO_FATAL_FAILURE(provision_from_installed_copy(f, elsewhere, files, &source));
    const std::wstring record_file = record_path_of(f.paths);
    std::string text = read_bytes(record_file);
    text.replace(text.find("levels/level1.bin"), 17, "../../outside.bin");
    ASSERT_TRUE(write_bytes(record_file, text));
    const std::size_t before = log.text().size();
    game_data_record record;
    EXPECT_EQ(load_game_data_record(f.paths, &record), record_state::damaged);
    const std::string logged = log.text().substr(before);
    EXPECT_EQ(logged.find("WARNING: the game data record "), 0u) << logged;
    EXPECT_NE(logged.find("gamedata.sha256"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("WARNING", 1), std::string::npos) << logged;

    ASSERT_TRUE(system_made(DeleteFileW(f.paths.gamedata_path.c_str()), "DeleteFileW"));
    ASSERT_TRUE(provision_game_data(f.paths, source, launch_reporter{}));
    EXPECT_EQ(load_game_data_record(f.paths, &record), record_state::valid);
    expect_nothing_cut(f, files, "rewritten");
}
