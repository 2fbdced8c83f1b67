/*
 * Checks the functions that turn text left behind by GOG, Steam, Heroic, Wine and innoextract into
 * folders, game ids and path forms for the search. The inputs are literals, so nothing here reads
 * the registry or the disk. Most tests walk a table and print the row's description or its input
 * when it fails, so a new case is usually a new row. The expected values share one convention:
 * input that cannot be used gives an empty result or false, and folders come back without a
 * trailing separator unless they are a drive root.
 */
#include "gamedata/source_search_parse.h"

#include <gtest/gtest.h>

#include <string>

TEST(GogKeyFolder, PathThenExeFolderThenWorkingDir) {
    struct row {
        const char* what;
        // Filled in the order path, exe, working directory, with {} for a value the key lacks. In
        // {{}, qor.exe, C:\Work\} the exe has no folder part, so the result is C:\Work.
        gog_key_values values;
        const wchar_t* folder;
    };
    const row rows[] = {
        {"path with a trailing separator", {L"C:\\GOG Games\\Qor\\", L"C:\\Elsewhere\\qor.exe", {}}, L"C:\\GOG Games\\Qor"},
        {"path with doubled separators and blanks", {L" D:\\Qor\\\\ ", {}, {}}, L"D:\\Qor"},
        {"forward slashes", {L"D:/Games/Qor/", {}, {}}, L"D:/Games/Qor"},
        {"a drive root keeps its separator", {L"E:\\", {}, {}}, L"E:\\"},
        {"exe only", {{}, L"C:\\GOG Games\\Qor\\bin\\qor.exe", {}}, L"C:\\GOG Games\\Qor\\bin"},
        {"blank path falls to exe", {L"  ", L"C:\\Qor\\qor.exe", L"C:\\Work"}, L"C:\\Qor"},
        {"exe without a folder falls to workingDir", {{}, L"qor.exe", L"C:\\Work\\"}, L"C:\\Work"},
        {"nothing", {{}, {}, {}}, L""},
        {"empty values", {L"", L"", L""}, L""},
    };
    for (const row& r : rows) EXPECT_EQ(gog_key_folder(r.values), r.folder) << r.what;
}

// A library is either a numbered block with a path key or, in the old form, a numbered key whose
// value is the folder itself. Number keys deeper down must not count: the app 228980 with the
// value 1 is no library. Text that breaks off still gives the folders read before its end.
TEST(SteamFiles, LibraryFoldersInBothForms) {
    struct row {
        const char* what;
        const char* vdf;
        std::vector<std::wstring> folders;
    };
    // Backslashes are escaped twice, once for C++ and once for Steam's format: four in the literal
    // are two in the file and one in the folder.
    const row rows[] = {
        {"new form",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n"
         "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\\\\\"\n\t}\n}\n",
         {L"C:\\Program Files (x86)\\Steam", L"D:\\SteamLibrary"}},
        {"old form with its other keys",
         "\"LibraryFolders\"\r\n{\r\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\r\n"
         "\t\"ContentStatsID\"\t\t\"-123\"\r\n\t\"1\"\t\t\"E:\\\\Games\\\\Steam\"\r\n}\r\n",
         {L"E:\\Games\\Steam"}},
        {"comments and unquoted tokens", "// written by hand\nlibraryfolders { 1 \"F:\\\\Lib\" }", {L"F:\\Lib"}},
        {"cut short", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"G:\\\\Lib\"", {L"G:\\Lib"}},
        {"not a library list", "\"AppState\" { \"1\" \"C:\\\\x\" }", {}},
        {"empty", "", {}},
    };
    for (const row& r : rows) EXPECT_EQ(parse_library_folders(r.vdf), r.folders) << r.what;
}

// The installdir has to be a plain name, since it is joined below the library's common folder and
// a .. in it would lead out of there. A missing installdir fails the manifest, while a missing
// size is just 0.
TEST(SteamFiles, AppManifestGivesAFolderBelowCommon) {
    struct row {
        const char* what;
        const char* acf;
        bool ok;
        const wchar_t* install_dir;
        std::uint64_t size;
    };
    const row rows[] = {
        {"a manifest",
         "\"AppState\"\n{\n\t\"appid\"\t\t\"4242\"\n\t\"name\"\t\t\"Qor\"\n\t\"installdir\"\t\t\"Qor\"\n"
         "\t\"SizeOnDisk\"\t\t\"734003200\"\n}\n",
         true, L"Qor", 734003200},
        {"no size", "\"AppState\" { \"installdir\" \"Qor Game\" }", true, L"Qor Game", 0},
        {"no installdir", "\"AppState\" { \"appid\" \"4242\" }", false, L"", 0},
        {"a path that leaves the library", "\"AppState\" { \"installdir\" \"..\\\\..\\\\Windows\" }", false, L"", 0},
        {"parent", "\"AppState\" { \"installdir\" \"..\" }", false, L"", 0},
        {"something else", "{}", false, L"", 0},
    };
    for (const row& r : rows) {
        // Made anew for each row, so a refused manifest is also seen to leave no folder and no
        // size behind.
        steam_app app;
        EXPECT_EQ(parse_app_manifest(r.acf, &app), r.ok) << r.what;
        EXPECT_EQ(app.install_dir, r.install_dir) << r.what;
        EXPECT_EQ(app.size_on_disk, r.size) << r.what;
    }
}

// Ids may be JSON strings or bare numbers and come out as the same text. A UTF-8 byte order mark
// before the brace is skipped, and a missing rootGameId is left empty without failing the file.
TEST(GogInfo, GameAndItsDlcs) {
    struct row {
        const char* what;
        const char* json;
        bool ok;
        const wchar_t* game_id;
        const wchar_t* root_game_id;
    };
    const row rows[] = {
        {"the game", "{\"gameId\": \"1207665883\", \"rootGameId\": \"1207665883\", \"name\": \"Qor\"}", true,
         L"1207665883", L"1207665883"},
        {"a DLC with its base game", "\xEF\xBB\xBF{\"gameId\":\"1400000001\",\"rootGameId\":\"1207665883\"}", true,
         L"1400000001", L"1207665883"},
        {"ids as numbers, no root", "{\"gameId\": 1207665883, \"playTasks\": [{\"isPrimary\": true}]}", true,
         L"1207665883", L""},
        {"escapes in the name", "{\"name\": \"Q\\u00f6r \\\"x\\\"\", \"gameId\": \"7\"}", true, L"7", L""},
        {"no id", "{\"name\": \"Qor\"}", false, L"", L""},
        {"not JSON", "gameId=1", false, L"", L""},
        {"cut", "{\"gameId\": \"12", false, L"", L""},
    };
    for (const row& r : rows) {
        // A new one per row: after the cut text the id must be empty, not the 12 read so far.
        gog_info info;
        EXPECT_EQ(parse_goggame_info(r.json, &info), r.ok) << r.what;
        EXPECT_EQ(info.game_id, r.game_id) << r.what;
        EXPECT_EQ(info.root_game_id, r.root_game_id) << r.what;
    }
    gog_info name;
    ASSERT_TRUE(parse_goggame_info("{\"name\": \"Q\\u00f6r \\\"x\\\"\", \"gameId\": \"7\"}", &name));
    EXPECT_EQ(name.name, L"Q\u00f6r \"x\"");

    const gog_info game{L"100", L"100", L"Qor"};
    const gog_info dlc{L"200", L"100", L"Qor DLC"};
    const gog_info other_dlc{L"300", L"900", L"Other DLC"};
    const gog_info other_game{L"900", L"", L"Other"};
    // The infos of one folder must agree on a base game. The game and its DLC both lead to 100;
    // 100 beside 900 is a conflict and gives no id, as does an empty list.
    EXPECT_EQ(game_id_of_infos({game, dlc}), L"100");
    EXPECT_EQ(game_id_of_infos({dlc}), L"100");  // only the DLC's file: its base game
    EXPECT_EQ(game_id_of_infos({game, other_dlc}), L"");
    EXPECT_EQ(game_id_of_infos({game, other_game}), L"");
    EXPECT_EQ(game_id_of_infos({}), L"");
}

// Entries that cannot be used are passed over without losing the rest: of the four here, the one
// without an install_path and the bare 42 drop out. A DLC stays in the list with its flag set,
// even though it shares the game's folder.
TEST(HeroicInstalled, EveryInstalledProductWithItsPath) {
    const char* json =
        "{\"installed\": [\n"
        " {\"platform\": \"windows\", \"executable\": \"\", \"install_path\": \"/home/deck/Games/Heroic/Qor/\",\n"
        "  \"install_size\": \"702 MiB\", \"is_dlc\": false, \"version\": \"1.0\", \"appName\": \"1207665883\"},\n"
        " {\"appName\": \"1400000001\", \"install_path\": \"/home/deck/Games/Heroic/Qor\", \"is_dlc\": true},\n"
        " {\"appName\": \"5\", \"is_dlc\": false},\n"
        " 42\n"
        "]}";
    const std::vector<heroic_install> installs = parse_heroic_installed(json);
    ASSERT_EQ(installs.size(), 2u);
    EXPECT_EQ(installs[0].app_name, L"1207665883");
    EXPECT_EQ(installs[0].install_path, L"/home/deck/Games/Heroic/Qor");
    EXPECT_FALSE(installs[0].is_dlc);
    EXPECT_TRUE(installs[1].is_dlc);
    // The bare array is accepted as well as the object with an installed key.
    EXPECT_EQ(parse_heroic_installed("[{\"appName\": \"1\", \"install_path\": \"/g\"}]").size(), 1u);
    EXPECT_TRUE(parse_heroic_installed("{\"installed\": []}").empty());
    EXPECT_TRUE(parse_heroic_installed("{\"installed\": [{\"install_path\": \"/g\"").empty());
    EXPECT_TRUE(parse_heroic_installed("").empty());
    // Wine maps Z: to the Linux root, so an absolute path gets the drive and backslashes. A
    // relative one has no fixed place there and gives an empty path.
    EXPECT_EQ(wine_path_of_linux(L"/home/deck/Games/Qor/"), L"Z:\\home\\deck\\Games\\Qor");
    EXPECT_EQ(wine_path_of_linux(L"Games/Qor"), L"");
}

// Accepted are a drive letter with a separator after the colon, and a server with a share. C:Games
// and \Games depend on the current directory or drive, and device forms do not name an ordinary
// folder, so both are refused.
TEST(SearchedPaths, OnlyFullDriveAndNetworkPathsAreLookedAt) {
    struct row {
        std::wstring path;
        searched_path_form form;
        std::wstring probed;
    };
    // Sits exactly on the length limit: 3 + 1036 = 1039 characters pass, and the row with one more
    // is refused.
    const std::wstring longest = L"C:\\" + std::wstring(1036, L'a');
    const row rows[] = {
        {L"C:\\GOG Games\\Qor", searched_path_form::drive, L"C:\\GOG Games\\Qor"},
        {L"d:/Steam/steamapps", searched_path_form::drive, L"d:/Steam/steamapps"},
        {L"\\\\?\\C:\\Games\\Qor", searched_path_form::drive, L"C:\\Games\\Qor"},
        {L"\\\\nas\\games\\Qor", searched_path_form::network, L"\\\\nas\\games\\Qor"},
        {L"\\\\nas\\games", searched_path_form::network, L"\\\\nas\\games"},
        {L"\\\\?\\UNC\\nas\\games\\Qor", searched_path_form::network, L"\\\\nas\\games\\Qor"},
        {longest, searched_path_form::drive, longest},
        {longest + L"a", searched_path_form::refused, L""},
        {L"", searched_path_form::refused, L""},
        {L"C:", searched_path_form::refused, L""},
        {L"C:Games", searched_path_form::refused, L""},
        {L"Games\\Qor", searched_path_form::refused, L""},
        {L"\\Games\\Qor", searched_path_form::refused, L""},
        {L"\\\\.\\pipe\\qor", searched_path_form::refused, L""},
        {L"\\\\.\\C:\\Games", searched_path_form::refused, L""},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Qor", searched_path_form::refused, L""},
        {L"\\\\?\\Volume{12345678-0000-0000-0000-000000000000}\\Qor", searched_path_form::refused, L""},
        {L"\\??\\C:\\Games", searched_path_form::refused, L""},
        {L"\\\\nas", searched_path_form::refused, L""},
        {L"\\\\nas\\", searched_path_form::refused, L""},
        {L"\\\\\\share", searched_path_form::refused, L""},
        {L"1:\\x", searched_path_form::refused, L""},
    };
    for (const row& r : rows) {
        std::wstring probed;
        EXPECT_EQ(searched_path_form_of(r.path, &probed), r.form) << testing::PrintToString(r.path);
        // The empty text in the refused rows is a filler; what probed holds after a refusal is not
        // checked.
        if (r.form != searched_path_form::refused) {
            EXPECT_EQ(probed, r.probed) << testing::PrintToString(r.path);
        }
    }
}

TEST(WineHome, WinesOwnHomeBeforeHome) {
    struct row {
        const wchar_t* wine_home_dir;
        const wchar_t* home;
        const wchar_t* folder;
    };
    const row rows[] = {
        {L"\\??\\Z:\\home\\deck", L"", L"Z:\\home\\deck"},        // as Wine 8 gives it
        {L"\\??\\Z:\\root\\", L"/home/other", L"Z:\\root"},       // Wine's own wins over a HOME passed in
        {L"Z:\\home\\deck", L"", L"Z:\\home\\deck"},              // without the NT prefix
        {L"", L"/home/deck/", L"Z:\\home\\deck"},                 // no WINEHOMEDIR: HOME, a Linux path
        {L"\\??\\unix\\home\\deck", L"/home/deck", L"Z:\\home\\deck"},  // not a drive path
        {L"", L"", L""},
        {L"", L"C:\\users\\deck", L""},                           // HOME that is no Linux path
    };
    for (const row& r : rows) {
        EXPECT_EQ(wine_home_folder(r.wine_home_dir, r.home), r.folder) << testing::PrintToString(std::wstring(r.wine_home_dir));
    }
}

// The id is the line made up of digits, so warnings printed before it and either kind of line end
// do no harm.
TEST(InnoextractOutput, GogIdOfTheSilentQuestion) {
    EXPECT_EQ(gog_id_from_output("1207665883\r\n"), L"1207665883");
    EXPECT_EQ(gog_id_from_output("Warning: unexpected setup data\n1207665883\n"), L"1207665883");
    EXPECT_EQ(gog_id_from_output(""), L"");  // an Inno setup that is not GOG's
    EXPECT_EQ(gog_id_from_output("not a number\n"), L"");
}

// The setup's name is the part's without its dash, number and .bin, in any case. Brackets before
// the dash belong to the name, so (123) stays where it is, while a (1) after the number is carried
// over to the .exe. The name must also begin like a setup's: data-1.bin gives nothing.
TEST(SetupParts, APartNamesItsSetupProgram) {
    struct row {
        const wchar_t* path;
        const wchar_t* setup;
    };
    const row rows[] = {
        {L"D:\\Downloads\\setup_qor_1.0_(123)-1.bin", L"D:\\Downloads\\setup_qor_1.0_(123).exe"},
        {L"setup_qor-12.BIN", L"setup_qor.exe"},
        {L"D:\\Downloads\\setup_qor.exe", L""},
        {L"D:\\Downloads\\setup_qor-x.bin", L""},
        {L"D:\\Downloads\\setup_qor-.bin", L""},
        {L"D:\\Downloads\\data-1.bin", L""},
        // Parts count from 1, with at most four digits, as the check before unpacking reads them.
        {L"D:\\Downloads\\setup_qor-0.bin", L""},
        {L"D:\\Downloads\\setup_qor-12345.bin", L""},
        {L"D:/Downloads/setup_qor-9999.bin", L"D:/Downloads/setup_qor.exe"},
        // A part saved as a second download names the setup renamed the same way.
        {L"D:\\Downloads\\setup_qor-1 (1).bin", L"D:\\Downloads\\setup_qor (1).exe"},
    };
    for (const row& r : rows) EXPECT_EQ(setup_of_part(r.path), r.setup) << r.path;
}
