/*
 * Parses a language file in one pass, taking each line through trimming, strict decoding, the
 * split at its first = and the id check. A line that fails a step leaves one numbered problem and
 * parsing goes on, so a single run reports all the bad lines beside the entries that were good.
 */
#include "lang/translation_file.h"

#include <algorithm>
#include <set>

#include "common/text_codec.h"

namespace {

bool is_id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'; }

// The \r in the set lets files with Windows line ends parse like the others. The result points
// into the argument and lives no longer than it.
std::string_view trim_spaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Only \n and \\ are escapes: paths such as gamefiles\app stay as written.
std::wstring unescape(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Taking both characters of a pair at once matters: two backslashes and an n give one
        // backslash and an n, not a line break. A backslash at the very end stays.
        if (text[i] == L'\\' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'\\')) {
            out += text[i + 1] == L'n' ? L'\n' : L'\\';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string at_line(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

parsed_translation parse_translation(std::string_view bytes) {
    parsed_translation parsed;
    std::set<std::string> seen;
    // A byte-order mark from an editor is not part of the first id.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    int number = 0;
    std::wstring line;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view raw = trim_spaces(bytes.substr(0, end));
        // The last line may lack its \n. npos + 1 wraps to 0, which would remove nothing and loop
        // for ever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++number;
        if (raw.empty()) continue;
        // Comments too: an editor that saved the file in another encoding spoiled all of it.
        if (!utf8_to_utf16_strict(raw, &line)) {
            parsed.problems.push_back(at_line(number) + "invalid UTF-8");
            continue;
        }
        if (line.front() == L'#') continue;
        const std::size_t equals = line.find(L'=');
        std::string id;
        // Without an = nothing is copied, and the empty id is refused below. Other characters
        // become ?, which no id may hold; a plain cast could turn U+0161 into a valid a.
        for (wchar_t c : std::wstring_view(line).substr(0, equals == std::wstring::npos ? 0 : equals)) {
            id += c < 0x80 ? static_cast<char>(c) : '?';
        }
        id = std::string(trim_spaces(id));
        if (equals == std::wstring::npos || id.empty() || !std::all_of(id.begin(), id.end(), is_id_char)) {
            parsed.problems.push_back(at_line(number) + "not of the form id = text");
            continue;
        }
        if (!seen.insert(id).second) {
            parsed.problems.push_back(at_line(number) + id + " is given twice");
            continue;
        }
        // With nothing after the =, first is npos and substr would throw; the clamp to the line's
        // end gives an empty text instead.
        const std::size_t first = line.find_first_not_of(L" \t", equals + 1);
        const std::wstring_view text = std::wstring_view(line).substr(std::min(first, line.size()));
        parsed.entries.push_back({std::move(id), unescape(text), number});
    }
    return parsed;
}
