#pragma once
// The decisions of game data provisioning that need no file system: how
// innoextract is called, and where an extraction is merged.
#include <string>
#include <string_view>

// The folder below gamefiles that innoextract unpacks into.
inline constexpr std::wstring_view extraction_folder_name = L".qor-installer-extract";
// The folder of an extraction that holds the game's files in the second layout.
inline constexpr std::wstring_view extraction_app_name = L"app";

// -e -t -n --color=0 --progress=0 -d "folder" "setup", cut to 8191 units. Each path is quoted with
// quote_argument, so innoextract gets it back as one argument whatever it
// holds (blanks, quotes, a trailing backslash); no shell ever sees it.
std::wstring innoextract_arguments(std::wstring_view setup_path, std::wstring_view extraction_folder);

// Setups come in two layouts: gamedata.bin at the top of the extraction
// with an "app" folder beside it whose contents also belong in the assets
// folder, or the whole game below "app", which then becomes gamefiles\app.
struct merge_plan {
    bool into_assets = false;         // destination: the assets folder; else the gamefiles folder
    bool leave_out_app = false;       // the first merge skips the extraction's top-level "app" folder
    bool merge_app_contents = false;  // a second merge copies the contents of "app" into the assets folder
};

merge_plan choose_merge(bool gamedata_at_top, bool app_folder_at_top);
