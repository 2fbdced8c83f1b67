#include "gamedata/setup_listing.h"

#include <gtest/gtest.h>

#include "innoextract_transcript.h"

TEST(SetupListing, RecordedHeadersGiveTheFilesTheirSizesAndTheLanguages) {
    setup_listing listing;
    ASSERT_TRUE(parse_setup_listing(innoextract_transcript("headers_two_languages.txt"), true, &listing));
    ASSERT_EQ(listing.languages.size(), 2u);
    EXPECT_EQ(listing.languages[0].name, L"english");
    EXPECT_EQ(listing.languages[1].name, L"german");
    EXPECT_EQ(listing.languages[1].description, L"Deutsch");
    ASSERT_EQ(listing.files.size(), 3u);
    // Without a language filter, the language written last stands for a shared path.
    EXPECT_EQ(listing.files[1].path, L"app/speech.dat");
    EXPECT_EQ(listing.files[1].size, 310000u);
    EXPECT_EQ(listing.total_bytes, 1200000u + 310000u + 52000u);
    EXPECT_TRUE(listing_holds_game_data(listing));

    // The listing for one language: its own files and the common ones.
    ASSERT_TRUE(parse_setup_listing(innoextract_transcript("listing_english.txt"), false, &listing));
    EXPECT_TRUE(listing.languages.empty());
    ASSERT_EQ(listing.files.size(), 3u);
    EXPECT_EQ(listing.files[2].path, L"app/Dialog/line_000.wav");
    EXPECT_EQ(listing.files[2].size, 50000u);
    EXPECT_EQ(listing.total_bytes, 1200000u + 300000u + 50000u);

    // A patch and another game's setup: one language, and no gamedata.bin.
    for (const char* name : {"headers_patch.txt", "headers_other_game.txt"}) {
        ASSERT_TRUE(parse_setup_listing(innoextract_transcript(name), true, &listing)) << name;
        ASSERT_EQ(listing.languages.size(), 1u) << name;
        EXPECT_EQ(listing.languages[0].name, L"default") << name;
        EXPECT_EQ(listing.files.size(), 1u) << name;
        EXPECT_FALSE(listing_holds_game_data(listing)) << name;
    }
}

TEST(SetupListing, WhatIsNotAListingIsNotTrusted) {
    const wchar_t* refused[] = {
        L"1200000 app/gamedata.bin\nWarning: something new\n",  // a line of another kind
        L"12a app/x.bin\n",
        L"100 ../outside.bin\n",  // names stay inside the extraction folder
        L"100 /abs.bin\n",
        L"100 app//x.bin\n",
        L"100 C:/x.bin\n",
        L"100 \n",
        L"18446744073709551615 a\n1 b\n",  // the total would overflow
        L"99999999999999999999 a\n",
    };
    setup_listing listing;
    for (const wchar_t* text : refused) EXPECT_FALSE(parse_setup_listing(text, false, &listing)) << text;
    // The languages block takes no quoted or colon-ended words (innoextract's other texts).
    EXPECT_FALSE(parse_setup_listing(L"Warning: x\n\n1 a\n", true, &listing));
    // innoextract's words for people are not its silent listing.
    EXPECT_FALSE(parse_setup_listing(innoextract_transcript("list_languages.txt"), true, &listing));
    // A name with blanks is one name; an empty listing holds nothing.
    ASSERT_TRUE(parse_setup_listing(L"english English\r\n\r\n7 app/My Saves/slot 1.sav\r\n", true, &listing));
    EXPECT_EQ(listing.files.at(0).path, L"app/My Saves/slot 1.sav");
    ASSERT_TRUE(parse_setup_listing(L"", false, &listing));
    EXPECT_FALSE(listing_holds_game_data(listing));
    // gamedata.bin counts only where the merge takes it from.
    ASSERT_TRUE(parse_setup_listing(L"1 app/app/gamedata.bin\n2 tmp/gamedata.bin\n", false, &listing));
    EXPECT_FALSE(listing_holds_game_data(listing));
    ASSERT_TRUE(parse_setup_listing(L"1 GAME/GameData.bin\n", false, &listing));
    EXPECT_TRUE(listing_holds_game_data(listing));
}

TEST(SetupListing, WhatASetupIsFromItsFirstLineAndItsGogId) {
    EXPECT_EQ(setup_title_of(innoextract_transcript("inspect_other_game.txt")), L"Another Game");
    EXPECT_EQ(gog_id_of(innoextract_transcript("inspect_other_game.txt")), L"1207658924");
    EXPECT_EQ(setup_title_of(innoextract_transcript("inspect_patch.txt")), L"Qor Patch 1.1");
    EXPECT_EQ(gog_id_of(innoextract_transcript("inspect_patch.txt")), L"");  // "No GOG.com game ID found!"
    EXPECT_EQ(setup_title_of(innoextract_transcript("list_languages.txt")), L"Qor");
    EXPECT_EQ(setup_title_of(innoextract_transcript("extract_german.txt")), L"Qor");
    EXPECT_EQ(setup_title_of(L" - \"Extracting \\\"x\\\" - setup data version\"\n"), L"");
}

TEST(SetupListing, TheDataLanguageIsTheSettingsThenTheWindowsThenTheFirst) {
    setup_listing two;
    ASSERT_TRUE(parse_setup_listing(innoextract_transcript("headers_two_languages.txt"), true, &two));
    setup_listing one;
    ASSERT_TRUE(parse_setup_listing(innoextract_transcript("headers_patch.txt"), true, &one));
    struct row {
        const wchar_t* setting;
        const char* window;
        const std::vector<setup_language>* offered;
        const wchar_t* chosen;
        bool not_offered;
    };
    const row rows[] = {
        {L"", "en", &two.languages, L"english", false},
        {L"", "de", &two.languages, L"german", false},
        {L"", "de-AT", &two.languages, L"german", false},
        {L"German", "en", &two.languages, L"german", false},  // the setting wins, in any case
        {L"french", "de", &two.languages, L"german", true},   // not offered: the window's then
        {L"", "fr", &two.languages, L"english", false},       // the window's not offered: the setup's first
        {L"", "qps-ploc", &two.languages, L"english", false},
        {L"german", "de", &one.languages, L"", false},  // one language: no choice to make
    };
    for (const row& r : rows) {
        const data_language_choice choice = choose_data_language(r.setting, r.window, *r.offered);
        EXPECT_EQ(choice.name, r.chosen) << r.setting << " " << r.window;
        EXPECT_EQ(choice.setting_not_offered, r.not_offered) << r.setting << " " << r.window;
    }
    EXPECT_EQ(language_names(two.languages), L"english, german");
}
