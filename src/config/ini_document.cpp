/*
 * Splits settings text into line records, changes single values among them and joins the records
 * back into UTF-8. Parsing runs from top to bottom and carries the current section along, so a
 * record knows its section without a look back. The same two line parsers judge a line when text
 * is read and when a line is inserted. Saving uses only a record's text, while lookups use its
 * section, key and value, so an edit has to keep both sides in step.
 */
#include "config/ini_document.h"

#include "common/text.h"
#include "common/text_codec.h"

namespace {

constexpr std::size_t set_line_capacity = 2048;
constexpr std::size_t header_capacity = 256;

std::size_t skip_blanks(std::wstring_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t')) ++i;
    return i;
}

// Keeps the growth steps of the stored format's reader (256, then doubling),
// so a large file is read with few reallocations.
void reserve_for_one_more(ini_document* document) {
    std::vector<ini_line>& lines = document->lines;
    // Acts only when the array is full: before the 257th line it asks for 512 places instead of
    // 256. It must run before the line is added, or the vector would grow by its own rule first.
    if (lines.size() == lines.capacity()) lines.reserve(lines.capacity() == 0 ? 256 : lines.capacity() * 2);
}

// A file's first line may start with the U+FEFF of a byte-order mark: it is
// read as what stands behind the mark, and keeps the mark for saving.
std::wstring_view line_body(std::wstring_view text, bool first_line) {
    return first_line ? behind_byte_order_mark(text) : text;
}

// A header belongs to the section it names, any other line to the section in force. A blank line,
// a comment or a malformed header ends with both flags false and survives through its text alone.
ini_line classify_line(std::wstring_view text, bool first_line, const std::optional<std::wstring>& current_section) {
    ini_line line;
    line.text = std::wstring(text);
    const std::wstring_view body = line_body(text, first_line);
    std::wstring name;
    if (parse_section_header(body, &name)) {
        line.section = std::move(name);
        line.is_header = true;
        return line;
    }
    line.section = current_section;
    line.is_pair = parse_key_value(body, &line.key, &line.value);
    return line;
}

}  // namespace

// Text behind the first closing bracket is ignored, so "[Env] ; note" gives "env". "[]" and a
// missing bracket are no header, and name is then left untouched.
bool parse_section_header(std::wstring_view line, std::wstring* name) {
    const std::size_t open = skip_blanks(line);
    if (open >= line.size() || line[open] != L'[') return false;
    const std::size_t close = line.find(L']', open + 1);
    if (close == std::wstring_view::npos || close == open + 1) return false;
    *name = str_dup_lower(str_trim_view(line.substr(open + 1, close - open - 1)));
    return true;
}

bool parse_key_value(std::wstring_view line, std::wstring* key, std::wstring* value) {
    const std::wstring_view rest = line.substr(skip_blanks(line));
    if (rest.empty() || rest[0] == L';' || rest[0] == L'#' || rest[0] == L'[') return false;
    // The first of the two separators splits the line: "a:b=c" has the key "a" and the value
    // "b=c".
    const std::size_t separator = rest.find_first_of(L"=:");
    if (separator == std::wstring_view::npos) return false;
    const std::wstring_view key_text = str_trim_view(rest.substr(0, separator));
    if (key_text.empty()) return false;
    std::wstring_view value_text = str_trim_view(rest.substr(separator + 1));
    // A lone quote is both first and last character, so it needs the length test to stay as it is.
    // Only the outer pair goes, and blanks inside the quotes are kept.
    if (value_text.size() >= 2) {
        const wchar_t first = value_text.front();
        if ((first == L'"' || first == L'\'') && value_text.back() == first) {
            value_text = value_text.substr(1, value_text.size() - 2);
        }
    }
    *key = std::wstring(key_text);
    *value = std::wstring(value_text);
    return true;
}

bool ini_parse_text(std::wstring_view text, ini_document* document) {
    std::optional<std::wstring> current_section;
    std::size_t position = 0;
    std::wstring_view raw;
    for (bool first = true; next_line(text, &position, &raw); first = false) {
        while (!raw.empty() && raw.back() == L'\r') raw.remove_suffix(1);
        ini_line line = classify_line(raw, first, current_section);
        // Later lines take this name until the next header; a line above the first header has no
        // section at all.
        if (line.is_header) current_section = line.section;
        reserve_for_one_more(document);
        document->lines.push_back(std::move(line));
    }
    return true;
}

// The search runs on past a match so that the last of several equal keys wins. Lines without a
// section never match, not even for an empty section name.
int ini_find_pair(const ini_document& document, std::wstring_view section, std::wstring_view key) {
    int found = -1;
    for (std::size_t i = 0; i < document.lines.size(); ++i) {
        const ini_line& line = document.lines[i];
        if (line.is_pair && line.section && str_equal_nocase(*line.section, section) &&
            str_equal_nocase(line.key, key)) {
            found = static_cast<int>(i);
        }
    }
    return found;
}

bool ini_insert_line(ini_document* document, std::size_t position, std::wstring_view text,
                     std::optional<std::wstring_view> section) {
    reserve_for_one_more(document);
    // A position past the end appends. The section comes from the caller and is not checked
    // against the lines around it.
    if (position > document->lines.size()) position = document->lines.size();
    ini_line line;
    line.text = std::wstring(text);
    if (section) line.section = std::wstring(*section);
    std::wstring unused_name;
    if (parse_section_header(text, &unused_name)) {
        line.is_header = true;
    } else {
        line.is_pair = parse_key_value(text, &line.key, &line.value);
    }
    document->lines.insert(document->lines.begin() + static_cast<std::ptrdiff_t>(position), std::move(line));
    return true;
}

bool ini_set_value(ini_document* document, std::wstring_view section, std::wstring_view key,
                   std::wstring_view value) {
    std::wstring line_text(key);
    line_text += L'=';
    line_text += value;
    line_text = cut_text(line_text, set_line_capacity);

    const int found = ini_find_pair(*document, section, key);
    if (found >= 0) {
        ini_line& line = document->lines[static_cast<std::size_t>(found)];
        // The new text replaces the whole line, including its old spacing, quotes and key
        // spelling. In a parsed document this is never the first line, because a match needs a
        // header above it, so a byte-order mark is not lost here.
        line.text = std::move(line_text);
        line.value = std::wstring(value);
        return true;
    }

    bool open = false;
    // Without a later header of another section, the key goes to the end of the document.
    std::size_t insert_at = document->lines.size();
    for (std::size_t i = 0; i < document->lines.size(); ++i) {
        if (!document->lines[i].is_header) continue;
        std::wstring name;
        // The first line may carry the mark in its text, and without the look behind it a section
        // opened there would be missed and appended a second time.
        const bool is_header = parse_section_header(line_body(document->lines[i].text, i == 0), &name);
        const bool matches = is_header && str_equal_nocase(name, section);
        if (matches) {
            open = true;
        } else if (open) {
            // With [env] at 0, a=1 at 1 and [ui] at 2, the new key takes index 2 and [ui] moves to
            // 3. A repeated [env] directly after the first block does not end the search.
            insert_at = i;
            break;
        }
    }
    if (open) return ini_insert_line(document, insert_at, line_text, section);

    std::wstring header = L"[";
    header += section;
    header += L']';
    // The header goes in before the key, since both are appended and the key must stand below it
    // in the saved file.
    if (!ini_insert_line(document, document->lines.size(), cut_text(header, header_capacity), section)) return false;
    return ini_insert_line(document, document->lines.size(), line_text, section);
}

std::string ini_serialize(const ini_document& document) {
    std::string out;
    for (const ini_line& line : document.lines) {
        out += utf16_to_utf8(line.text);
        out += "\r\n";
    }
    return out;
}

void ini_free(ini_document* document) {
    // shrink_to_fit is a no-op without exceptions; swapping really frees the array.
    std::vector<ini_line>().swap(document->lines);
}
