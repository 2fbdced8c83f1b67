/*
 * Checks the decisions of game data provisioning that need no files: the command line for
 * innoextract, the unpacked folder to merge from, and the names that count as a setup or a store
 * title of this game. Inputs are plain strings and flags, and the last three tests walk tables of
 * them. The pattern for listing a folder and the check of a single name run over the same names,
 * since they have to agree.
 */
#include "gamedata/game_data_rules.h"

#include <cwctype>
#include <string>

#include <gtest/gtest.h>

TEST(InnoextractArguments, CheckedExtractionWithEachPathOneArgument) {
    // Checksums checked (-e -t), unknown setups refused (-n), plain text in the pipe.
    EXPECT_EQ(innoextract_arguments(L"D:\\Downloads\\setup_qor_1.0.exe", L"C:\\Qor\\gamefiles\\.qor-installer-extract"),
              L"-e -t -n --color=0 --progress=0 -d \"C:\\Qor\\gamefiles\\.qor-installer-extract\" "
              L"\"D:\\Downloads\\setup_qor_1.0.exe\"");
    // Nothing in a name is left for a shell: blanks, % and & stay inside the quotes.
    EXPECT_EQ(innoextract_arguments(L"C:\\My Games\\setup_qor_%TEMP% & x.exe", L"C:\\out"),
              L"-e -t -n --color=0 --progress=0 -d \"C:\\out\" \"C:\\My Games\\setup_qor_%TEMP% & x.exe\"");
    // A folder ending in a backslash would otherwise escape its closing quote.
    EXPECT_EQ(innoextract_arguments(L"s.exe", L"C:\\out\\"),
              L"-e -t -n --color=0 --progress=0 -d \"C:\\out\\\\\" \"s.exe\"");
    // One of a setup's languages, as innoextract names it.
    EXPECT_EQ(innoextract_arguments(L"s.exe", L"C:\\out", L"german"),
              L"-e -t -n --color=0 --progress=0 --language=german -d \"C:\\out\" \"s.exe\"");
}

// The name alone has 9000 units, so the whole line would be longer still; the result has to stop
// at exactly 8191.
TEST(InnoextractArguments, CutAt8191Units) {
    const std::wstring long_setup(9000, L'a');
    EXPECT_EQ(innoextract_arguments(long_setup, L"C:\\out").size(), 8191u);
}

TEST(MergePlan, LayoutDecidesDestinationAndAppMerge) {
    struct row {
        const char* layout;
        bool data_at_top, app_folder, data_in_app, data_in_game;
        // Empty stands for the top of the unpacked files. In these rows both leave_out flags are
        // set exactly when it is empty, as a merge from the top would otherwise carry the app
        // folder and the setup's own files along.
        const wchar_t* data_folder;
        bool leave_out_app, leave_out_setup_files, merge_app;
    };
    // The order of choice is top, app, game, and the top again as the fallback. The app contents
    // are merged separately only when the data is at the top and an app folder exists; the last
    // row has the folder but no data, so it stays false.
    const row rows[] = {
        {"data at the top with an app folder beside it", true, true, false, false, L"", true, true, true},
        {"data at the top only", true, false, false, false, L"", true, true, false},
        {"the top wins over app", true, true, true, false, L"", true, true, true},
        {"everything under app", false, true, true, false, L"app", false, false, false},
        {"everything under game", false, false, false, true, L"game", false, false, false},
        {"app wins over game", false, true, true, true, L"app", false, false, false},
        {"no data anywhere: the top, whose merge then misses it", false, true, false, false, L"", true, true, false},
    };
    for (const row& r : rows) {
        const merge_plan plan = choose_merge(r.data_at_top, r.app_folder, r.data_in_app, r.data_in_game);
        EXPECT_EQ(plan.data_folder, r.data_folder) << r.layout;
        EXPECT_EQ(plan.leave_out_app, r.leave_out_app) << r.layout;
        EXPECT_EQ(plan.leave_out_setup_files, r.leave_out_setup_files) << r.layout;
        EXPECT_EQ(plan.merge_app_contents, r.merge_app) << r.layout;
    }
    // The second argument says whether the entry is a folder, and it counts both ways: tmp is the
    // setup's own only as a folder, the goggame info only as a file.
    EXPECT_TRUE(setup_own_entry(L"__redist", true));
    EXPECT_TRUE(setup_own_entry(L"TMP", true));
    EXPECT_TRUE(setup_own_entry(L"goggame-1207665883.info", false));
    EXPECT_FALSE(setup_own_entry(L"goggame-1207665883.info", true));
    EXPECT_FALSE(setup_own_entry(L"Dialog", true));
    EXPECT_FALSE(setup_own_entry(L"tmp", false));
}

TEST(GameDataRules, ASetupOfThisGameByItsName) {
    struct row {
        const wchar_t* name;
        bool of_this_game;
    };
    const row rows[] = {
        {L"setup_qor_1.0.exe", true},       {L"SETUP_QOR.EXE", true},        {L"setup_qor.exe", true},
        {L"setup_qor_1.0 (1).exe", true},   {L"setup_other_1.0.exe", false}, {L"setup_qor_1.0-1.bin", false},
        {L"setup_qor_1.0.exe.txt", false},  {L"my_setup_qor.exe", false},    {L"setup_qo.exe", false},
        {L"", false},
    };
    // The folder listing's pattern (one "*", matched as Windows matches it:
    // without regard to case) lists exactly these names.
    const std::size_t star = setup_of_this_game_pattern.find(L'*');
    // Without a star, star + 1 would wrap to 0 and both head and tail would become the whole
    // pattern.
    ASSERT_NE(star, std::wstring_view::npos);
    const auto lower = [](std::wstring_view text) {
        std::wstring out(text);
        for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
        return out;
    };
    const std::wstring head = lower(setup_of_this_game_pattern.substr(0, star));
    const std::wstring tail = lower(setup_of_this_game_pattern.substr(star + 1));
    for (const row& r : rows) {
        const std::wstring name = lower(r.name);
        // The length test has to come first: it keeps head and tail from overlapping in a short
        // name, and name.size() - tail.size() from wrapping to a huge position, on which compare
        // would throw.
        const bool listed = name.size() >= head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
                            name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        EXPECT_EQ(is_setup_of_this_game(r.name), r.of_this_game) << testing::PrintToString(std::wstring(r.name));
        EXPECT_EQ(listed, r.of_this_game) << testing::PrintToString(std::wstring(r.name));
    }
}

// Blanks around the title and its case are ignored, but it must begin with the name and the name
// must end there. A colon, blank or hyphen may follow; a letter or digit may not, and the last row
// shows that this includes letters beyond ASCII.
TEST(GameDataRules, AStoreRecordNamesThisGame) {
    struct row {
        const wchar_t* title;
        bool names;
    };
    const row rows[] = {
        {L"Qor", true},   {L"qor", true},          {L"  Qor ", true},      {L"Qor: Remastered", true},
        {L"Qor (1998)", true}, {L"Qor-Decomp", true}, {L"Qorx", false},    {L"Qor2", false},
        {L"The Qor", false}, {L"", false},         {L"Witcher", false},    {L"Qor\u00e4", false},
    };
    for (const row& r : rows) EXPECT_EQ(names_this_game(r.title), r.names) << testing::PrintToString(std::wstring(r.title));
}
