#include "gamedata/game_data_rules.h"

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
}

TEST(InnoextractArguments, CutAt8191Units) {
    const std::wstring long_setup(9000, L'a');
    EXPECT_EQ(innoextract_arguments(long_setup, L"C:\\out").size(), 8191u);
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
