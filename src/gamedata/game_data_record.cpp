/*
 * Turns a game data record into text and back, and holds the rules for the paths in it. The reader
 * takes just the form that format_record writes, and a single deviation refuses the whole text, so
 * a change to one side needs the same change on the other. parse_record cuts the text into lines
 * with next_line and hands numbers, digests and paths to small strict parsers. record_path_safe is
 * also open to callers that collect paths, so they can leave out a name before it gets into a
 * record.
 */
#include "gamedata/game_data_record.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "common/text_codec.h"

namespace {

// Written and matched byte for byte, blanks included. Changing one makes records already on
// players' disks unreadable.
constexpr std::string_view header_line = "# Qor game data record 1";
constexpr std::string_view source_prefix = "# source ";
constexpr std::string_view language_prefix = "# language ";
constexpr std::string_view size_prefix = "# size ";
constexpr std::string_view end_prefix = "# end ";
constexpr std::string_view setup_word = "setup ";
constexpr std::string_view installed_word = "installed ";

// Gives each number one spelling: "0" and "15" pass, while "", "015", "+15" and "15x" fail. A
// number too large for 64 bits fails through from_chars' error.
bool parse_count(std::string_view text, std::uint64_t* value) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;  // sha256sum writes lowercase; anything else was edited
}

// Two digits make a byte: "a7" is 10 * 16 + 7 = 167. On failure *digest may be partly written.
bool parse_digest(std::string_view hex, sha256_digest* digest) {
    if (hex.size() != 64) return false;
    for (std::size_t i = 0; i < 32; ++i) {
        const int high = hex_value(hex[2 * i]);
        const int low = hex_value(hex[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        (*digest)[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// The next line without its LF; false when none is left or the last one has
// no LF (a cut record).
bool next_line(std::string_view* rest, std::string_view* line) {
    const std::size_t end = rest->find('\n');
    if (end == std::string_view::npos) return false;
    *line = rest->substr(0, end);
    rest->remove_prefix(end + 1);
    return true;
}

// Names Windows opens as a device in any folder, with any extension
// ("sub/nul.txt" is \\.\NUL): a recorded COM1 would make a check open a
// serial port and wait in a read no one can stop.
bool is_device_name(std::wstring_view level) {
    // The name up to its first dot, without trailing blanks: "nul.tar.gz" gives "nul", and "com1
    // .txt" gives "com1".
    std::wstring_view stem = level.substr(0, level.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (str_equal_nocase(stem, device)) return true;
    }
    // A port name is three letters and one digit, so "COM10" and plain "com" are ordinary names.
    if (stem.size() != 4) return false;
    const std::wstring_view prefix = stem.substr(0, 3);
    if (!str_equal_nocase(prefix, L"COM") && !str_equal_nocase(prefix, L"LPT")) return false;
    const wchar_t digit = stem[3];
    // The superscript digits one, two and three count as digits here too.
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool path_of(std::string_view utf8, std::wstring* path) {
    return utf8_to_utf16_strict(utf8, path) && record_path_safe(*path);
}

}  // namespace

std::string digest_hex(const sha256_digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (std::uint8_t byte : digest) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Takes the path level by level between the '/' characters and refuses it at the first bad level.
bool record_path_safe(std::wstring_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L'/', start);
        const std::wstring_view level = path.substr(start, end == std::wstring_view::npos ? path.npos : end - start);
        // A leading, doubled or trailing '/' shows up as an empty level: "a/" leaves "" after its
        // last separator.
        if (level.empty() || level == L"." || level == L"..") return false;
        for (wchar_t c : level) {
            // A backslash would hide further levels from the split at '/', so that "a\..\.."
            // looked like one name. A colon can name a drive or a stream of another file.
            if (c < 0x20 || c == L'\\' || c == L':') return false;
        }
        // Windows drops a level's trailing dots and spaces: "x." would be
        // a second record name for the file "x".
        if (level.back() == L'.' || level.back() == L' ' || is_device_name(level)) return false;
        if (end == std::wstring_view::npos) return true;
        start = end + 1;
    }
}

// Checks nothing: the caller sees to it that the paths satisfy record_path_safe and appear once,
// or parse_record will refuse the result.
std::string format_record(const game_data_record& record) {
    std::string text(header_line);
    text += '\n';
    text += source_prefix;
    text += record.kind == record_source_kind::setup ? setup_word : installed_word;
    text += utf16_to_utf8(record.source);
    text += '\n';
    // No line at all for an empty language, since parse_record refuses a language line without a
    // name.
    if (!record.language.empty()) {
        text += language_prefix;
        text += utf16_to_utf8(record.language);
        text += '\n';
    }
    for (const record_file& file : record.files) {
        const std::string path = utf16_to_utf8(file.path);
        text += size_prefix;
        text += std::to_string(file.size);
        text += ' ';
        text += path;
        text += '\n';
        text += digest_hex(file.digest);
        // Two blanks stand between digest and name in the form sha256sum reads.
        text += "  ";
        text += path;
        text += '\n';
    }
    text += end_prefix;
    text += std::to_string(record.files.size());
    text += '\n';
    return text;
}

bool parse_record(std::string_view bytes, game_data_record* record) {
    std::wstring checked;
    // Checks the whole text once, comments and paths alike; the converted copy is not used
    // further.
    if (!utf8_to_utf16_strict(bytes, &checked)) return false;
    std::string_view rest = bytes;
    std::string_view line;
    if (!next_line(&rest, &line) || line != header_line) return false;
    if (!next_line(&rest, &line) || !line.starts_with(source_prefix)) return false;
    line.remove_prefix(source_prefix.size());
    game_data_record parsed;
    if (line.starts_with(setup_word)) {
        parsed.kind = record_source_kind::setup;
        line.remove_prefix(setup_word.size());
    } else if (line.starts_with(installed_word)) {
        parsed.kind = record_source_kind::installed;
        line.remove_prefix(installed_word.size());
    } else {
        return false;
    }
    if (!utf8_to_utf16_strict(line, &parsed.source)) return false;
    bool first = true;
    for (;;) {
        if (!next_line(&rest, &line)) return false;
        if (line.starts_with(end_prefix)) break;
        // The language line is accepted directly after the source line and nowhere else. A second
        // one, or one after a file, falls through to the size check and fails there.
        if (first && line.starts_with(language_prefix)) {
            first = false;
            line.remove_prefix(language_prefix.size());
            if (line.empty() || !utf8_to_utf16_strict(line, &parsed.language)) return false;
            continue;
        }
        first = false;
        if (!line.starts_with(size_prefix)) return false;
        line.remove_prefix(size_prefix.size());
        // The first blank ends the size, and the path may hold blanks of its own: "7 my file.bin"
        // is 7 bytes of "my file.bin".
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return false;
        record_file file;
        const std::string_view path = line.substr(blank + 1);
        if (!parse_count(line.substr(0, blank), &file.size) || !path_of(path, &file.path)) return false;
        // 64 digits and two blanks make 66 characters before the path; the length is tested first
        // because substr throws beyond the end. The path must repeat the size line's byte for
        // byte. path still holds after line moves on, as it views bytes and not line.
        if (!next_line(&rest, &line) || line.size() < 66 || line.substr(64, 2) != "  " || line.substr(66) != path ||
            !parse_digest(line.substr(0, 64), &file.digest)) {
            return false;
        }
        parsed.files.push_back(std::move(file));
    }
    line.remove_prefix(end_prefix.size());
    std::uint64_t count = 0;
    // The count must fit and nothing may follow the end line, so text appended to a complete
    // record is refused as well.
    if (!parse_count(line, &count) || count != parsed.files.size() || !rest.empty()) return false;
    // Each path once: a repeated one would be checked and repaired twice.
    std::vector<std::wstring> paths;
    paths.reserve(parsed.files.size());
    for (const record_file& file : parsed.files) paths.push_back(file.path);
    // Sorting brings equal paths together for adjacent_find. It is done on a copy because the
    // order of parsed.files has a meaning: gamedata.bin comes last.
    std::sort(paths.begin(), paths.end());
    if (std::adjacent_find(paths.begin(), paths.end()) != paths.end()) return false;
    *record = std::move(parsed);
    return true;
}
