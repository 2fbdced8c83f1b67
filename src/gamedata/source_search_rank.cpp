/*
 * Reduces the search's raw finds to an ordered list in two passes and a sort, all in place on the
 * caller's vector. The first pass drops repeated places and gathers the GOG ids of installed
 * copies; the second needs that full set to judge setups.
 */
#include "gamedata/source_search_rank.h"

#include <algorithm>

#include "common/path_rules.h"
#include "common/text.h"
#include "gamedata/game_data_rules.h"
#include "gamedata/source_search_parse.h"

namespace {

bool named_for_game(const std::wstring& setup) { return is_setup_of_this_game(file_part(setup)); }

bool same_place(const std::wstring& a, const std::wstring& b) { return str_equal_nocase(trim_folder(a), trim_folder(b)); }

}  // namespace

void rank_candidates(std::vector<source_candidate>* candidates) {
    std::vector<source_candidate> kept;
    std::vector<std::wstring> installed_ids;
    for (source_candidate& candidate : *candidates) {
        // Compared without regard to case or trailing separators, so the search's order decides
        // which duplicate survives.
        const bool seen = std::any_of(kept.begin(), kept.end(),
                                      [&](const source_candidate& k) { return same_place(k.path, candidate.path); });
        if (seen) continue;
        if (candidate.kind == candidate_kind::installed && !candidate.gog_id.empty()) {
            // Copied before the move below empties the candidate.
            installed_ids.push_back(candidate.gog_id);
        }
        kept.push_back(std::move(candidate));
    }
    // A setup of unknown id stays, and without an installed id nothing is dropped.
    std::erase_if(kept, [&](const source_candidate& c) {
        return c.kind == candidate_kind::setup && !c.gog_id.empty() && !installed_ids.empty() &&
               std::find(installed_ids.begin(), installed_ids.end(), c.gog_id) == installed_ids.end();
    });
    std::stable_sort(kept.begin(), kept.end(), [](const source_candidate& a, const source_candidate& b) {
        if (a.named_by_store != b.named_by_store) return a.named_by_store;
        if (a.kind != b.kind) return a.kind == candidate_kind::installed;
        // Both kinds are equal here, so testing a's is enough.
        if (a.kind == candidate_kind::setup && named_for_game(a.path) != named_for_game(b.path)) {
            return named_for_game(a.path);
        }
        return a.rank < b.rank;
    });
    *candidates = std::move(kept);
}

std::wstring describe_candidate(const source_candidate& candidate) {
    std::wstring line = candidate.kind == candidate_kind::installed ? L"Installed game: " : L"GOG setup: ";
    line += candidate.shown.empty() ? candidate.path : candidate.shown;
    if (candidate.bytes > 0) {
        // Rounded up: 1 byte gives 1, 1048577 bytes give 2.
        const std::uint64_t mib = (candidate.bytes + 1048575) / 1048576;
        line += L" (" + std::to_wstring(mib) + L" MB)";
    }
    if (!candidate.named_by_store) line += L" (a guess)";
    return line;
}
