/*
 * Checks the order in which found sources are offered and the line that describes each one.
 * Candidates are built in memory by two helpers, rank_candidates sorts and thins out the list in
 * place, and the remaining paths are compared as a whole, so a wrong order, a lost entry and a
 * surplus one all fail.
 */
#include "gamedata/source_search_rank.h"

#include <gtest/gtest.h>

namespace {

// Named by a store unless said otherwise; ranked in the places' order.
source_candidate installed(candidate_place place, const wchar_t* path, const wchar_t* id = L"", bool named = true) {
    // The values follow the member order, so a member added in between shifts them. The path
    // serves as the shown text too, and 0 stands for a size not known. The cast makes the order of
    // the candidate_place enumerators the rank.
    return {candidate_kind::installed, place, path, path, 0, id, named, static_cast<int>(place)};
}
source_candidate setup(candidate_place place, const wchar_t* path, const wchar_t* id = L"", bool named = true) {
    return {candidate_kind::setup, place, path, path, 0, id, named, static_cast<int>(place)};
}

std::vector<std::wstring> paths_of(const std::vector<source_candidate>& candidates) {
    std::vector<std::wstring> paths;
    for (const source_candidate& c : candidates) paths.push_back(c.path);
    return paths;
}

}  // namespace

// What a store names goes before guesses, even a setup before a guessed installed copy. Within
// that, installed copies precede setups, setups named for the game precede others, and the place
// decides the rest.
TEST(CandidateRanking, InstalledFirstThenPlaceSetupsForTheGameFirst) {
    struct row {
        const char* what;
        std::vector<source_candidate> found;
        std::vector<std::wstring> ranked;
    };
    // Duplicates are matched without regard to case or a trailing separator, and the spelling
    // found first stays. With the installed id 100 known, the setup with id 900 is dropped, but
    // one without an id stays because nothing speaks against it.
    const row rows[] = {
        {"installed copies before setups, stores before guesses",
         {setup(candidate_place::launcher_folder, L"C:\\L\\setup_qor.exe"),
          installed(candidate_place::games_folder, L"Z:\\home\\p\\Games\\Qor"),
          installed(candidate_place::gog_key, L"C:\\GOG Games\\Qor")},
         {L"C:\\GOG Games\\Qor", L"Z:\\home\\p\\Games\\Qor", L"C:\\L\\setup_qor.exe"}},
        {"the same folder from two places, once, as first found",
         {installed(candidate_place::uninstall_key, L"C:\\GOG Games\\Qor\\"),
          installed(candidate_place::gog_key, L"c:\\gog games\\qor")},
         {L"C:\\GOG Games\\Qor\\"}},
        {"a setup named for the game before another, then by place",
         {setup(candidate_place::launcher_folder, L"C:\\L\\setup_other_1.exe"),
          setup(candidate_place::downloads, L"C:\\D\\setup_qor_2.exe"),
          setup(candidate_place::gamefiles, L"C:\\L\\gamefiles\\setup_qor_1.exe")},
         {L"C:\\L\\gamefiles\\setup_qor_1.exe", L"C:\\D\\setup_qor_2.exe", L"C:\\L\\setup_other_1.exe"}},
        {"a setup of another game is dropped when the installed copy's id is known",
         {installed(candidate_place::gog_key, L"C:\\G\\Qor", L"100"),
          setup(candidate_place::downloads, L"C:\\D\\setup_qor.exe", L"100"),
          setup(candidate_place::downloads, L"C:\\D\\setup_witcher.exe", L"900"),
          setup(candidate_place::downloads, L"C:\\D\\setup_plain.exe")},
         {L"C:\\G\\Qor", L"C:\\D\\setup_qor.exe", L"C:\\D\\setup_plain.exe"}},
        {"without a known installed id no setup is judged",
         {setup(candidate_place::downloads, L"C:\\D\\setup_qor.exe", L"900")},
         {L"C:\\D\\setup_qor.exe"}},
        {"what a store's record names before any guess, a setup too",
         {installed(candidate_place::gog_games, L"C:\\GOG Games\\Planted", L"", false),
          installed(candidate_place::gog_key, L"C:\\G\\Other", L"", false),
          setup(candidate_place::downloads, L"C:\\D\\setup_qor.exe"),
          installed(candidate_place::steam, L"D:\\Steam\\Qor")},
         {L"D:\\Steam\\Qor", L"C:\\D\\setup_qor.exe", L"C:\\G\\Other", L"C:\\GOG Games\\Planted"}},
        {"nothing", {}, {}},
    };
    for (const row& r : rows) {
        // Ranking changes the list it is given, and the row is const, so it works on a copy.
        std::vector<source_candidate> candidates = r.found;
        rank_candidates(&candidates);
        EXPECT_EQ(paths_of(candidates), r.ranked) << r.what;
    }
}

TEST(CandidateRanking, LineShowsKindPathAndSizeWhenKnown) {
    source_candidate c = installed(candidate_place::gog_key, L"C:\\GOG Games\\Qor\\app");
    // Set apart from the path, which ends in app, to show that the line prints the shown folder.
    c.shown = L"C:\\GOG Games\\Qor";
    // 734003200 / 1048576 is exactly 700.
    c.bytes = 734003200;
    EXPECT_EQ(describe_candidate(c), L"Installed game: C:\\GOG Games\\Qor (700 MB)");
    // A known size below one megabyte still reads 1 MB, not 0.
    c.bytes = 1;
    EXPECT_EQ(describe_candidate(c), L"Installed game: C:\\GOG Games\\Qor (1 MB)");
    // With a size of 0 the brackets are left out altogether.
    EXPECT_EQ(describe_candidate(setup(candidate_place::downloads, L"C:\\D\\setup_qor.exe")),
              L"GOG setup: C:\\D\\setup_qor.exe");
    EXPECT_EQ(describe_candidate(installed(candidate_place::gog_games, L"C:\\GOG Games\\X", L"", false)),
              L"Installed game: C:\\GOG Games\\X (a guess)");
}
