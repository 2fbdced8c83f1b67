/*
 * Turns the text innoextract prints into lists, ids and the sentences the launcher shows, working
 * on strings alone and starting no process. A listing is read line by line into a setup_listing,
 * whose files then answer whether the game data is in it and, after unpacking, whether each file
 * arrived. The languages found on the way are the choices for choose_data_language, whose answer
 * goes into a second listing run. File sizes on disk come in through a callback, so no function
 * here opens a file.
 */
#include "gamedata/setup_listing.h"

#include <algorithm>
#include <limits>

#include "common/text.h"
#include "gamedata/game_data_record.h"
#include "gamedata/game_data_rules.h"

namespace {

// The next line of text without its line end; false at the end.
bool next_line(std::wstring_view* rest, std::wstring_view* line) {
    if (rest->empty()) return false;
    // The last line may lack its line end: end is then npos, substr takes all that is left, and
    // the rest becomes empty so that the next call returns false.
    const std::size_t end = rest->find(L'\n');
    *line = rest->substr(0, end);
    *rest = end == std::wstring_view::npos ? std::wstring_view() : rest->substr(end + 1);
    // A line that held only "\r" becomes empty here, and parse_setup_listing needs that to see
    // where the languages end.
    if (!line->empty() && line->back() == L'\r') line->remove_suffix(1);
    return true;
}

// Takes plain decimal digits only: a sign, a blank or an overflow gives false and leaves *size
// alone.
bool parse_size(std::wstring_view digits, std::uint64_t* size) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits.
    if (digits.empty() || digits.size() > 20) return false;
    std::uint64_t value = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - L'0');
        // Tested before multiplying, as an unsigned overflow would wrap unnoticed. After
        // 1844674407370955161 a digit 5 still passes, while for 6 the limit is 1844674407370955160
        // and the size is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
        value = value * 10 + digit;
    }
    *size = value;
    return true;
}

// The quoted name after "<word> " at the start of a line.
std::wstring quoted_after_word(std::wstring_view line, std::wstring_view word) {
    // The length test comes first, so that both the blank and the opening quote after the word can
    // be indexed.
    if (!line.starts_with(word) || line.size() <= word.size() + 1 || line[word.size()] != L' ' ||
        line[word.size() + 1] != L'"') {
        return {};
    }
    const std::wstring_view rest = line.substr(word.size() + 2);
    // Looks for the quote together with the words that follow it, so a title with quotes of its
    // own is kept whole.
    const std::size_t close = rest.find(L"\" - setup data version");
    return close == std::wstring_view::npos ? std::wstring() : std::wstring(rest.substr(0, close));
}

// The primary subtag of a window language code ("pt" of "pt-BR").
std::string_view primary_code(std::string_view code) { return code.substr(0, code.find_first_of("-_")); }

}  // namespace

bool parse_setup_listing(std::wstring_view output, bool with_languages, setup_listing* listing) {
    // Filled aside and moved out at the end: on false *listing keeps what it had.
    setup_listing parsed;
    std::wstring_view rest = output;
    std::wstring_view line;
    bool in_languages = with_languages;
    while (next_line(&rest, &line)) {
        if (line.empty()) {
            // The first empty line ends the languages.
            in_languages = false;
            continue;
        }
        const std::size_t space = line.find(L' ');
        if (in_languages) {
            setup_language language;
            // Without a blank, space is npos and the whole line is the name; the description then
            // stays empty.
            language.name = std::wstring(line.substr(0, space));
            if (space != std::wstring_view::npos) language.description = std::wstring(line.substr(space + 1));
            if (language.name.empty()) return false;
            // The name is later put unquoted into the command line as --language=NAME, so control
            // characters, quotes and the separators = and : are refused.
            for (wchar_t c : language.name) {
                if (c < 0x21 || c == L'"' || c == L'=' || c == L':') return false;
            }
            parsed.languages.push_back(std::move(language));
            continue;
        }
        listed_file file;
        // The first blank alone splits the line, so "310000 app/my file.dat" keeps the blank in
        // its path.
        if (space == std::wstring_view::npos || !parse_size(line.substr(0, space), &file.size)) return false;
        file.path = std::wstring(line.substr(space + 1));
        if (!record_path_safe(file.path)) return false;
        // Checked before adding, so that total_bytes cannot wrap to a small number that a space
        // check would believe.
        if (parsed.total_bytes > std::numeric_limits<std::uint64_t>::max() - file.size) return false;
        parsed.total_bytes += file.size;
        parsed.files.push_back(std::move(file));
    }
    *listing = std::move(parsed);
    return true;
}

bool listing_holds_game_data(const setup_listing& listing) {
    for (const listed_file& file : listing.files) {
        if (extraction_data_path(file.path)) return true;
    }
    return false;
}

// Goes through the lines in order, as warnings may come before the title, and returns the first
// title that is not empty.
std::wstring setup_title_of(std::wstring_view output) {
    std::wstring_view rest = output;
    std::wstring_view line;
    while (next_line(&rest, &line)) {
        for (std::wstring_view word : {L"Extracting", L"Inspecting", L"Listing", L"Testing"}) {
            std::wstring title = quoted_after_word(line, word);
            if (!title.empty()) return title;
        }
    }
    return {};
}

std::wstring gog_id_of(std::wstring_view output) {
    constexpr std::wstring_view marker = L"GOG.com game ID is ";
    const std::size_t at = output.find(marker);
    if (at == std::wstring_view::npos) return {};
    std::wstring id;
    for (std::size_t i = at + marker.size(); i < output.size() && output[i] >= L'0' && output[i] <= L'9'; ++i) {
        // Nineteen digits fit in 64 bits whatever they are; a twentieth gives an empty id rather
        // than a shortened one.
        if (id.size() == 19) return {};
        id += output[i];
    }
    return id;
}

data_language_choice choose_data_language(std::wstring_view setting, std::string_view window_language,
                                          const std::vector<setup_language>& offered) {
    data_language_choice choice;
    if (offered.size() < 2) return choice;
    // Returns the setup's own entry, so choice.name has the setup's spelling even when the setting
    // was written in other capitals.
    const auto offered_name = [&](std::wstring_view wanted) -> const setup_language* {
        for (const setup_language& language : offered) {
            if (str_equal_nocase(language.name, wanted)) return &language;
        }
        return nullptr;
    };
    const std::wstring_view wanted = str_trim_view(setting);
    if (!wanted.empty()) {
        if (const setup_language* language = offered_name(wanted)) {
            choice.name = language->name;
            return choice;
        }
        // The search goes on with the window's language; the flag lets the caller say that the
        // setting was passed over.
        choice.setting_not_offered = true;
    }
    // Inno Setup's own names of the languages the window speaks.
    struct pair {
        std::string_view code;
        std::wstring_view name;
    };
    // A window language that is not in this table, such as "pt", ends at the setup's first
    // language below.
    static constexpr pair names[] = {{"en", L"english"}, {"de", L"german"},  {"fr", L"french"},
                                     {"es", L"spanish"}, {"ru", L"russian"}, {"pl", L"polish"}};
    const std::string_view code = primary_code(window_language);
    for (const pair& p : names) {
        // Compares the codes with ASCII capitals folded: "DE-at" is cut to "DE", matches "de" and
        // asks the setup for "german".
        if (code.size() != p.code.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < code.size(); ++i) {
            const char c = code[i] >= 'A' && code[i] <= 'Z' ? static_cast<char>(code[i] - 'A' + 'a') : code[i];
            same = same && c == p.code[i];
        }
        if (!same) continue;
        if (const setup_language* language = offered_name(p.name)) {
            choice.name = language->name;
            return choice;
        }
    }
    choice.name = offered.front().name;
    return choice;
}

std::wstring language_names(const std::vector<setup_language>& offered) {
    std::wstring names;
    for (const setup_language& language : offered) {
        if (!names.empty()) names += L", ";
        names += language.name;
    }
    return names;
}

std::wstring data_language_line(const setup_headers& headers) {
    if (headers.language.name.empty()) return {};
    return L"Game data language: " + headers.language.name + L" (the setup offers " +
           language_names(headers.languages) + L").";
}

std::wstring not_game_data_sentence(std::wstring_view setup_name, std::wstring_view title, std::wstring_view gog_id) {
    std::wstring sentence = L"This setup does not hold Qor's game data: " + std::wstring(setup_name);
    if (title.empty()) {
        sentence += L" has no gamedata.bin";
    } else {
        sentence += L" installs \"" + std::wstring(title) + L"\"";
    }
    if (!gog_id.empty()) sentence += L" (GOG id " + std::wstring(gog_id) + L")";
    return sentence + L". Choose the GOG setup of Qor.";
}

std::wstring rename_part_sentence(std::wstring_view setup_name, std::wstring_view part_on_disk,
                                  std::wstring_view right_name) {
    return L"innoextract opens the parts of " + std::wstring(setup_name) +
           L" only by its own name, and this drive cannot link them for it: rename " + std::wstring(part_on_disk) +
           L" to " + std::wstring(right_name) + L" (and its other parts the same way).";
}

// Sorts indices by lowercased path, so paths that differ only in case stand side by side and
// size_of is asked once for each group. With 0 app/B.dat, 1 app/a.dat and 2 APP/b.dat the order is
// 1, 0, 2 and the groups are {1} and {0, 2}.
std::wstring first_file_not_extracted(const setup_listing& listing,
                                      const std::function<bool(const std::wstring&, std::uint64_t*)>& size_of) {
    // In listing order, so the first file named is the first innoextract wrote.
    std::vector<std::wstring> lower;
    lower.reserve(listing.files.size());
    for (const listed_file& file : listing.files) lower.push_back(str_dup_lower(file.path));
    std::vector<std::size_t> order(listing.files.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so the first index of a group is its earliest place in the listing; first_bad relies
    // on that.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lower[a] < lower[b]; });
    std::vector<std::size_t> first_bad;
    for (std::size_t start = 0; start < order.size();) {
        std::size_t end = start + 1;
        while (end < order.size() && lower[order[end]] == lower[order[start]]) ++end;
        const listed_file& file = listing.files[order[start]];
        std::uint64_t size = 0;
        bool fits = size_of(file.path, &size);
        if (fits) {
            fits = false;
            // One file is left on disk for the group, so it fits when its size equals that of any
            // entry.
            for (std::size_t i = start; i < end; ++i) fits = fits || listing.files[order[i]].size == size;
        }
        if (!fits) first_bad.push_back(order[start]);
        start = end;
    }
    if (first_bad.empty()) return {};
    // The groups were visited in path order; the smallest index brings back listing order. If both
    // groups above fail, first_bad is {1, 0} and entry 0 is named.
    const listed_file& file = listing.files[*std::min_element(first_bad.begin(), first_bad.end())];
    // Asked again because the loop kept indices alone; the answer tells a file of the wrong size
    // from a missing one.
    std::uint64_t size = 0;
    const bool there = size_of(file.path, &size);
    return L"The extraction is incomplete: innoextract listed " + file.path + L" with " + std::to_wstring(file.size) +
           L" bytes, but " + (there ? L"it has " + std::to_wstring(size) + L" bytes" : std::wstring(L"it is not")) +
           L" in the extraction folder.";
}
