#include "gamedata/game_data_rules.h"

#include <gtest/gtest.h>

TEST(InnoextractArguments, SetupAndFolderEachStayOneArgument) {
    // Plain paths give exactly "setup" -d "folder".
    EXPECT_EQ(innoextract_arguments(L"D:\\Downloads\\setup_qor_1.0.exe", L"C:\\Qor\\gamefiles\\.qor-installer-extract"),
              L"\"D:\\Downloads\\setup_qor_1.0.exe\" -d \"C:\\Qor\\gamefiles\\.qor-installer-extract\"");
    // Nothing in a name is left for a shell: blanks, % and & stay inside the quotes.
    EXPECT_EQ(innoextract_arguments(L"C:\\My Games\\setup_qor_%TEMP% & x.exe", L"C:\\out"),
              L"\"C:\\My Games\\setup_qor_%TEMP% & x.exe\" -d \"C:\\out\"");
    // A folder ending in a backslash would otherwise escape its closing quote.
    EXPECT_EQ(innoextract_arguments(L"s.exe", L"C:\\out\\"), L"\"s.exe\" -d \"C:\\out\\\\\"");
}

TEST(InnoextractArguments, CutAt8191Units) {
    const std::wstring long_setup(9000, L'a');
    const std::wstring arguments = innoextract_arguments(long_setup, L"C:\\out");
    EXPECT_EQ(arguments.size(), 8191u);
    EXPECT_EQ(arguments.substr(0, 3), L"\"aa");
}

TEST(MergePlan, LayoutDecidesDestinationAndAppMerge) {
    struct row {
        bool data_at_top;
        bool app_folder;
        bool into_assets;
        bool leave_out_app;
        bool merge_app;
    };
    const row rows[] = {
        {true, true, true, true, true},      // data at the top with an app folder beside it
        {true, false, true, true, false},    // data at the top only
        {false, true, false, false, false},  // everything under app: app becomes gamefiles\app
        {false, false, false, false, false},
    };
    for (const row& r : rows) {
        const merge_plan plan = choose_merge(r.data_at_top, r.app_folder);
        EXPECT_EQ(plan.into_assets, r.into_assets) << r.data_at_top << r.app_folder;
        EXPECT_EQ(plan.leave_out_app, r.leave_out_app) << r.data_at_top << r.app_folder;
        EXPECT_EQ(plan.merge_app_contents, r.merge_app) << r.data_at_top << r.app_folder;
    }
}
