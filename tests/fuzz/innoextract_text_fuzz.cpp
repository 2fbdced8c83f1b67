// The readers of innoextract's text (the extraction's outcome, the header
// listing, the languages, the setup's name and GOG id, the part names):
// whatever the bytes, no crash, and what they accept is usable: the total is
// the sum of the sizes, every path stays relative and inside the extraction
// folder, a listing written back the way innoextract writes it reads back
// the same, the chosen language is one the setup offers, a GOG id is digits
// and a part innoextract names missing is one of the setup's; the file
// lines tell the same whatever pieces the text comes in, and a file is told
// finished only after it was named and not named again since.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

#include "common/text_codec.h"
#include "gamedata/extraction_lines.h"
#include "gamedata/game_data_record.h"
#include "gamedata/innoextract_outcome.h"
#include "gamedata/setup_listing.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void check_listing(std::wstring_view text, bool with_languages) {
    setup_listing listing;
    if (!parse_setup_listing(text, with_languages, &listing)) return;
    std::uint64_t sum = 0;
    std::wstring again;
    for (const setup_language& language : listing.languages) {
        require(!language.name.empty() && language.name.find_first_of(L" \t\r\n\":=") == std::wstring::npos);
        again += language.name + L" " + language.description + L"\n";
    }
    if (with_languages) again += L"\n";
    for (const listed_file& file : listing.files) {
        require(record_path_safe(file.path));
        sum += file.size;
        again += std::to_wstring(file.size) + L" " + file.path + L"\n";
    }
    require(sum == listing.total_bytes);
    setup_listing reread;
    require(parse_setup_listing(again, with_languages, &reread));
    require(reread.files.size() == listing.files.size() && reread.total_bytes == listing.total_bytes);
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        require(reread.files[i].path == listing.files[i].path && reread.files[i].size == listing.files[i].size);
    }
    require(reread.languages.size() == listing.languages.size());
    const data_language_choice choice = choose_data_language(L"", "de", listing.languages);
    bool offered = choice.name.empty() && listing.languages.size() < 2;
    for (const setup_language& language : listing.languages) offered = offered || language.name == choice.name;
    require(offered);
}

void check_extraction_lines(std::wstring_view text, std::size_t split) {
    extraction_lines whole;
    std::vector<extraction_event> events;
    read_extraction_lines(&whole, text, &events);
    extraction_lines pieces;
    std::vector<extraction_event> piece_events;
    read_extraction_lines(&pieces, text.substr(0, split), &piece_events);
    read_extraction_lines(&pieces, text.substr(split), &piece_events);
    require(whole.doubtful == pieces.doubtful);
    if (!whole.doubtful) {
        require(events.size() == piece_events.size() && whole.writing == pieces.writing);
        for (std::size_t i = 0; i < events.size(); ++i) {
            require(events[i].what == piece_events[i].what && events[i].path == piece_events[i].path);
        }
    }
    // Each path's last event: named (being written or to be), finished.
    std::map<std::wstring, extraction_event::kind> last;
    for (const extraction_event& e : events) {
        require(record_path_safe(e.path) && e.path.find(L'\\') == std::wstring::npos);
        if (e.what == extraction_event::kind::finished) {
            const auto known = last.find(e.path);
            require(known != last.end() && known->second == extraction_event::kind::named);
        }
        last[e.path] = e.what;
    }
    for (const std::wstring& open : whole.writing) require(last[open] == extraction_event::kind::named);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    if (!utf8_to_utf16_strict(std::string_view(reinterpret_cast<const char*>(data), size), &text)) return 0;
    check_listing(text, true);
    check_listing(text, false);
    check_extraction_lines(text, size % (text.size() + 1));
    for (wchar_t c : gog_id_of(text)) require(c >= L'0' && c <= L'9');
    require(setup_title_of(text).find(L'\n') == std::wstring::npos);
    const extraction_verdict verdict = judge_innoextract(size % 3, text);
    require(verdict.file.find_first_of(L"\\/") == std::wstring::npos);
    // The part names beside a setup, one a line, the first the setup's own.
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::wstring setup = names.front() + L".exe";
    const setup_parts parts = find_setup_parts(setup, names);
    require(parts.missing.empty() || parts.files.empty());
    for (const std::wstring& file : parts.files) {
        bool beside = false;
        for (const std::wstring& name : names) beside = beside || name == file;
        require(beside);
    }
    if (!parts.missing.empty()) {
        std::wstring_view stem;
        std::wstring_view copy;
        std::uint32_t number = 0;
        require(split_setup_part(parts.missing, &stem, &number, &copy));
    }
    return 0;
}
