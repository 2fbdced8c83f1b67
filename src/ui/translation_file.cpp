/*
 * Turns the bytes of a translation file into entries, one "id = text" line at a time. A bad line
 * adds a problem with its line number and is skipped, so one pass reports them all and keeps the
 * good entries. Each line is trimmed, checked as UTF-8 and split at its first equals sign; escapes
 * are resolved last, on the converted text.
 */
#include "ui/translation_file.h"

#include <algorithm>

#include "common/text_codec.h"

namespace {

bool is_id_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'; }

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
        // A pair is consumed whole, so two backslashes and an n give one backslash and an n, not a
        // line break. A lone backslash at the end is kept.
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
    // A byte-order mark from an editor is not part of the first id.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    int number = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view raw = bytes.substr(0, end);
        // The last line may lack its \n: end is then npos, and end + 1 would wrap to 0 and leave
        // the loop on the same line for ever.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++number;
        const std::string_view line = trim_spaces(raw);
        std::wstring text;
        // Comments too: an editor that saved the file in another encoding spoiled all of it.
        if (!line.empty() && !utf8_to_utf16_strict(line, &text)) {
            parsed.problems.push_back(at_line(number) + "invalid UTF-8");
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        const std::string_view id = trim_spaces(line.substr(0, equals == std::string_view::npos ? 0 : equals));
        if (equals == std::string_view::npos || id.empty() || !std::all_of(id.begin(), id.end(), is_id_char)) {
            parsed.problems.push_back(at_line(number) + "not of the form id = text");
            continue;
        }
        // text still holds the whole line from the check above. The second conversion needs no
        // check: cutting valid UTF-8 at ASCII characters splits no sequence.
        text.clear();
        utf8_to_utf16_strict(trim_spaces(line.substr(equals + 1)), &text);
        // The first accepted line for an id wins; a line rejected earlier does not count as one.
        const bool repeated = std::any_of(parsed.entries.begin(), parsed.entries.end(),
                                          [&](const translation_entry& e) { return e.id == id; });
        if (repeated) {
            parsed.problems.push_back(at_line(number) + std::string(id) + " is given twice");
            continue;
        }
        parsed.entries.push_back({std::string(id), unescape(text), number});
    }
    return parsed;
}
