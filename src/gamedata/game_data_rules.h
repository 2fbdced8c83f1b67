#pragma once
// The decisions of game data provisioning that need no file system: how
// innoextract is called, and where an extraction is merged.
#include <string>
#include <string_view>

// The folder below gamefiles that innoextract unpacks into.
inline constexpr std::wstring_view extraction_folder_name = L".qor-installer-extract";
// The folder of an extraction that holds the game's files in the second layout.
inline constexpr std::wstring_view extraction_app_name = L"app";

// -e -t -n --color=0 --progress=0 [--language=NAME] -d "folder" "setup", cut to 8191 units. Each path is quoted with
// quote_argument, so innoextract gets it back as one argument whatever it
// holds (blanks, quotes, a trailing backslash); no shell ever sees it.
// language: one of the setup's (empty: all, for a setup that offers one).
std::wstring innoextract_arguments(std::wstring_view setup_path, std::wstring_view extraction_folder,
                                   std::wstring_view language = {});

// The folder below gamefiles where a renamed download's setup and parts get
// the names innoextract opens, as hard links.
inline constexpr std::wstring_view setup_links_folder_name = L".qor-setup-links";

// The folder of newer store setups' extractions that holds the game's files.
inline constexpr std::wstring_view extraction_game_name = L"game";

// Setups come in three layouts: gamedata.bin at the top of the extraction
// (the setup's own files, __redist and the like, beside the game's) with
// perhaps an "app" folder whose contents also belong in the assets folder;
// the whole game below "app"; or the whole game below "game". In each the
// game's files, and only they, go into the assets folder.
struct merge_plan {
    std::wstring_view data_folder;    // the extraction's folder whose contents are the game's ("": its top)
    bool leave_out_app = false;       // the first merge skips the extraction's top-level "app" folder
    bool leave_out_setup_files = false;  // ... and the setup's own top-level entries (setup_own_entry)
    bool merge_app_contents = false;  // a second merge moves the contents of "app" into the assets folder
};

merge_plan choose_merge(bool gamedata_at_top, bool app_folder_at_top, bool gamedata_in_app = false,
                        bool gamedata_in_game = false);

// Whether a top-level entry of an extraction belongs to the setup rather
// than to the game: its redistributables, its scratch and system folders,
// GOG's goggame-* files.
bool setup_own_entry(std::wstring_view name, bool folder);

// A setup program of this game, by its file name: "setup_qor*.exe", without
// case. The provisioning takes the first such file in the gamefiles folder,
// the search trusts such a setup that holds the game data, and the ranking
// puts it before other setups.
inline constexpr std::wstring_view setup_of_this_game_pattern = L"setup_qor*.exe";
bool is_setup_of_this_game(std::wstring_view file_name);
// Any store setup, as GOG names them: what the search lists and asks
// innoextract about.
inline constexpr std::wstring_view store_setup_pattern = L"setup_*.exe";

// Whether a store's own record (a GOG key's gameName, a goggame-*.info's
// name, a Steam manifest's name, Heroic's title) names this game: "Qor",
// without case, alone or followed by anything but a letter or digit
// ("Qor: Remastered", "Qor (1998)"), blanks around it ignored.
bool names_this_game(std::wstring_view title);

// Whether a path inside the extraction ('/' between the levels, any case)
// is the game's gamedata.bin in one of the layouts above.
bool extraction_data_path(std::wstring_view path);
