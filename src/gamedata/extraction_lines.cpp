#include "gamedata/extraction_lines.h"

#include <algorithm>

#include "common/path_rules.h"
#include "common/text.h"
#include "gamedata/game_data_record.h"

namespace {

// innoextract's lines are short; a longer one is not its.
constexpr std::size_t longest_line = 8192;

struct file_line {
    std::vector<std::wstring> files;  // the file names, '/' between the levels; folders left out
    bool unpacked = true;             // false: a collision line, nothing is written now
    bool readable = true;
};

// ` - "NAME" [FILTER], "NAME" [FILTER] REST`: the names, then what follows
// them: nothing, a size, " - encrypted" (innoextract skips the data), or
// the outcome of a collision (" - overwritten", " - old version" ...).
file_line read_file_line(std::wstring_view line) {
    file_line read;
    std::size_t at = 2;  // past "- "
    for (;;) {
        if (at >= line.size() || line[at] != L'"') return {{}, false, false};
        const std::size_t close = line.find(L'"', at + 1);
        if (close == std::wstring_view::npos) return {{}, false, false};
        std::wstring name = with_slashes(line.substr(at + 1, close - at - 1));
        if (name.empty()) return {{}, false, false};
        if (name.back() != L'/') {
            if (!record_path_safe(name)) return {{}, false, false};
            if (std::find(read.files.begin(), read.files.end(), name) == read.files.end()) {
                read.files.push_back(std::move(name));
            }
        }
        at = close + 1;
        if (line.substr(at, 2) == L" [") {
            const std::size_t end = line.find(L']', at);
            if (end == std::wstring_view::npos) return {{}, false, false};
            at = end + 1;
        }
        if (line.substr(at, 3) != L", \"") break;
        at += 2;
    }
    const std::wstring_view rest = line.substr(at);
    const std::size_t outcome = rest.find(L" - ");
    read.unpacked = outcome == std::wstring_view::npos || rest.substr(outcome) == L" - encrypted";
    return read;
}

void read_line(extraction_lines* lines, std::wstring_view line, std::vector<extraction_event>* events) {
    if (line.size() > longest_line) {
        lines->doubtful = true;
        return;
    }
    const std::wstring_view trimmed = str_trim_view(line);
    if (trimmed.substr(0, 3) != L"- \"") return;
    file_line read = read_file_line(trimmed);
    if (!read.readable) {
        lines->doubtful = true;
        return;
    }
    if (read.unpacked) {
        for (std::wstring& done : lines->writing) {
            events->push_back({extraction_event::kind::finished, std::move(done)});
        }
        lines->writing = read.files;
    }
    for (std::wstring& named : read.files) events->push_back({extraction_event::kind::named, std::move(named)});
}

}  // namespace

void read_extraction_lines(extraction_lines* lines, std::wstring_view piece, std::vector<extraction_event>* events) {
    for (;;) {
        const std::size_t end = piece.find(L'\n');
        if (end == std::wstring_view::npos) break;
        if (lines->partial.empty()) {
            read_line(lines, piece.substr(0, end), events);
        } else {
            lines->partial.append(piece.substr(0, end));
            read_line(lines, lines->partial, events);
            lines->partial.clear();
        }
        piece.remove_prefix(end + 1);
    }
    lines->partial.append(piece);
    if (lines->partial.size() > longest_line) {
        // Not innoextract's text: a file line in it could not be told.
        lines->doubtful = true;
        lines->partial.clear();
    }
}
