#pragma once
// What a setup holds, read from innoextract's listing of its headers before
// anything is unpacked (a setup's headers sit in its .exe, so this needs no
// part file and takes milliseconds). The launcher asks
//   innoextract -s -l --list-sizes --list-languages -n --color=0 --progress=0 SETUP
// which prints the languages, one "NAME DESCRIPTION" line each, an empty
// line, then one "SIZE PATH" line per file:
//   english English
//   german Deutsch
//
//   1200000 app/app/gamedata.bin
//   310000 app/app/speech.dat
// Without a --language filter innoextract lists, for a path that several
// languages share, only the file that is written last; with --language=NAME
// (and without --list-languages) it lists the common files and that
// language's. Paths are relative to the folder innoextract unpacks into.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct listed_file {
    std::wstring path;  // '/' between the levels, inside the extraction folder
    std::uint64_t size = 0;
};

struct setup_language {
    std::wstring name;         // what --language takes: "english"
    std::wstring description;  // the language in its own words: "Deutsch"
};

struct setup_listing {
    std::vector<setup_language> languages;
    std::vector<listed_file> files;
    std::uint64_t total_bytes = 0;  // the files' sizes added up
};

// with_languages: the output starts with the languages block. False when a
// line is neither (a warning innoextract added, a format not known here), a
// path could leave the extraction folder, or the sizes overflow.
bool parse_setup_listing(std::wstring_view output, bool with_languages, setup_listing* listing);

// Whether the listing holds the game's gamedata.bin in one of the layouts
// that the merge knows (at the top, below "app" or "game", each perhaps
// below innoextract's own "app" for {app}).
bool listing_holds_game_data(const setup_listing& listing);

// The setup's name from innoextract's first line ("Extracting \"Qor\" -
// setup data version ...", also "Inspecting" and "Listing"); empty when
// there is none.
std::wstring setup_title_of(std::wstring_view output);
// The GOG id from "GOG.com game ID is 1207658924"; empty when none.
std::wstring gog_id_of(std::wstring_view output);

// Which of the setup's languages is unpacked: the setting (data_language in
// [launcher]) when the setup offers it, else the one of the window's
// language (its code: "de", "pt-BR"), else the setup's first. Empty when the
// setup offers at most one: innoextract then needs no --language.
struct data_language_choice {
    std::wstring name;
    bool setting_not_offered = false;  // the setting named a language the setup lacks
};
data_language_choice choose_data_language(std::wstring_view setting, std::string_view window_language,
                                          const std::vector<setup_language>& offered);

// "english, german": the setup's languages for the log.
std::wstring language_names(const std::vector<setup_language>& offered);

// What the launcher learnt of a setup before unpacking it.
struct setup_headers {
    std::wstring setup_path;               // the setup they were read from
    std::vector<setup_language> languages;  // all the setup offers
    data_language_choice language;         // --language=NAME; empty name: the setup offers one
    std::wstring wanted;                   // the language asked for (the setting, or a repair's record)
    setup_listing listing;                 // the files of that language
    bool listed = false;                   // false: the listing could not be read; unpacking goes on without it
};

// A setup file as the file system describes it: its size and last write
// time (FILETIME's 100 ns units). A setup rewritten or replaced since it was
// listed has another stamp, and is listed again.
struct setup_stamp {
    std::uint64_t size = 0;
    std::uint64_t last_write = 0;
    bool operator==(const setup_stamp&) const = default;
};

// innoextract's text of the header listing (-s -l --list-sizes
// --list-languages) as the search took it (innoextract exited 0 and the
// text holds the game data), with the setup's stamp from just before: a
// launch from that setup reads the same text instead of starting
// innoextract again while the stamp is unchanged.
struct setup_listing_text {
    std::wstring setup_path;
    setup_stamp stamp;
    std::wstring output;
};

// "Game data language: german (the setup offers english, german)."; empty
// when the setup offers one language.
std::wstring data_language_line(const setup_headers& headers);

// The sentence that refuses a setup without gamedata.bin, naming what it is
// from innoextract's own words (title and GOG id may be empty).
std::wstring not_game_data_sentence(std::wstring_view setup_name, std::wstring_view title, std::wstring_view gog_id);

// The sentence when innoextract would not find a renamed download's parts
// and they cannot be given their names by a link: the part to rename, as it
// is on disk, and the name innoextract opens.
std::wstring rename_part_sentence(std::wstring_view setup_name, std::wstring_view part_on_disk,
                                  std::wstring_view right_name);

// The first listed file that is not in the extraction as listed. size_of
// gives a file's size by its listed path, false when it is not there.
// Paths that differ only in case are one file on Windows: any of their
// sizes will do. Empty when all are there.
std::wstring first_file_not_extracted(const setup_listing& listing,
                                      const std::function<bool(const std::wstring&, std::uint64_t*)>& size_of);
