/*
 * Builds the text of the bug report from inputs that were already gathered. assemble_report makes
 * one section per topic; file contents are decoded to UTF-16, stripped of secret values and of the
 * user's name where that applies, and only then turned into UTF-8. If the whole is over the limit,
 * trim_to_limit shortens the largest bodies in their middle, and the header then names them.
 * Redaction comes before these cuts, because a name split by a cut would no longer match.
 */
#include "ui/bug_report.h"

#include <algorithm>
#include <cwchar>

#include "common/text.h"
#include "config/ini_document.h"
#include "logging/output_bound.h"
#include "pipeline/game_data_record.h"
#include "ui/res/product_names.h"
#include "ui/ui_text.h"

namespace {

// Windows file names cannot contain angle brackets, so the placeholder cannot be mistaken for a
// real folder.
inline constexpr std::wstring_view user_placeholder = L"<user>";
inline constexpr std::string_view run_start_line = "Launcher started.";
// A cut moves to a line end only this far; a longer line is cut where it is.
inline constexpr std::size_t line_reach = 65536;
// Room kept for the line that says the report was trimmed and for each
// section's marker line.
inline constexpr std::size_t trim_note_room = 256;
inline constexpr std::size_t trim_marker_room = 128;

// Windows compares file names by upper-casing each unit. This covers the
// Latin, Greek and Cyrillic letters user names are written in.
wchar_t fold(wchar_t c) {
    // Letters are folded to lower case; since both sides of a comparison pass through here, the
    // direction does not matter. U+00C9 becomes U+00E9, for example. U+00D7 is left alone because
    // it is the multiplication sign, and U+0130 because its neighbour U+0131 is a different
    // letter.
    const auto u = static_cast<std::uint32_t>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<wchar_t>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<wchar_t>(u + 32);
    if (u >= 0x100 && u <= 0x17F && u % 2 == 0 && u != 0x130) return static_cast<wchar_t>(u + 1);
    if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return static_cast<wchar_t>(u + 32);
    if (u >= 0x410 && u <= 0x42F) return static_cast<wchar_t>(u + 32);
    if (u >= 0x400 && u <= 0x40F) return static_cast<wchar_t>(u + 80);
    return c;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Units that continue a name: a match followed by one is part of a longer name.
bool continues_name(wchar_t c) {
    // Every unit from 0x80 up counts as part of a name, so a match is not accepted in front of an
    // accented letter. A dot or a space does end a name.
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-' || static_cast<std::uint32_t>(c) >= 0x80;
}

// Whether pattern stands at text[at], case folded, either separator for either.
bool matches_at(std::wstring_view text, std::size_t at, std::wstring_view pattern) {
    // Needs at <= text.size(), or the subtraction would wrap around; the loop bound in
    // replace_whole ensures it.
    if (text.size() - at < pattern.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t a = text[at + i];
        const wchar_t b = pattern[i];
        if (is_separator(a) && is_separator(b)) continue;
        if (fold(a) != fold(b)) return false;
    }
    return true;
}

bool ends_name(std::wstring_view text, std::size_t at) { return at >= text.size() || !continues_name(text[at]); }

// Every whole occurrence of pattern that accept(position) takes becomes
// replacement_of(the occurrence). Only positions whose first unit matches
// are tried: a log of some megabytes is scanned once.
template <class Accept, class Replace>
std::wstring replace_whole(std::wstring_view text, std::wstring_view pattern, Accept accept, Replace replacement_of) {
    std::wstring out;
    out.reserve(text.size());
    // The pattern must not be empty, as front() needs a unit to read; redact_user checks this
    // before each call.
    const wchar_t first = fold(pattern.front());
    const bool first_is_separator = is_separator(pattern.front());
    std::size_t copied = 0;
    for (std::size_t i = 0; i + pattern.size() <= text.size(); ++i) {
        const bool candidate = first_is_separator ? is_separator(text[i]) : fold(text[i]) == first;
        // accept gets the position within text, so a caller's test can look at what stands before
        // the match.
        if (!candidate || !matches_at(text, i, pattern) || !ends_name(text, i + pattern.size()) || !accept(i)) {
            continue;
        }
        out.append(text.substr(copied, i - copied));
        out += replacement_of(text.substr(i, pattern.size()));
        // Continues behind the match, with the loop's own ++i supplying the last step. Matches
        // therefore never overlap, and text already replaced is not searched again.
        i += pattern.size() - 1;
        copied = i + 1;
    }
    out.append(text.substr(copied));
    return out;
}

std::wstring_view without_trailing_separators(std::wstring_view path) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    return path;
}

std::string utf8(std::wstring_view text) { return utf16_to_utf8(text); }

std::wstring decoded(std::string_view bytes, ansi_decoder ansi) {
    std::wstring text;
    // Bytes that decode_text_file turns down are still shown through the second decoder, as a
    // report with some odd characters is better than none.
    if (!decode_text_file(bytes, ansi, &text)) decode_utf8_or_ansi(bytes, ansi, &text);
    if (!text.empty() && text.front() == L'\xFEFF') text.erase(0, 1);
    return text;
}

// Values of secret settings are never shown, as they are never logged.
std::wstring hide_secrets(std::wstring_view text, const std::vector<std::wstring>& secret_names) {
    if (secret_names.empty()) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    // Stays empty until the first section header, so lines above it are copied unchanged.
    std::wstring section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        // The line keeps its line end, and a last line without one runs to the end of the text.
        end = end == std::wstring_view::npos ? text.size() : end + 1;
        std::wstring_view line = text.substr(start, end - start);
        start = end;
        std::wstring line_text(line);
        strip_line_end(&line_text);
        std::wstring name;
        std::wstring key;
        std::wstring value;
        if (parse_section_header(line_text, &name)) {
            section = name;
        } else if (str_equal_nocase(section, L"env") && parse_key_value(line_text, &key, &value)) {
            const bool secret = std::any_of(secret_names.begin(), secret_names.end(),
                                            [&key](const std::wstring& s) { return str_equal_nocase(s, key); });
            if (secret) {
                // Everything up to the first equals sign is copied as it stands in the file, so
                // TOKEN=abc becomes TOKEN=<hidden> with its spacing and line end kept. Every
                // matching line is treated this way, including repeated keys.
                out += line.substr(0, line.find(L'=') + 1);
                out += L"<hidden>";
                out += line.substr(line_text.size());  // its line end
                continue;
            }
        }
        out += line;
    }
    return out;
}

std::string left_out_of_section(std::uint64_t bytes) {
    return "[... " + std::to_string(bytes) + " bytes left out to keep the report within 2 MiB ...]";
}

// Converts and ends the line but does not take out the user's name; file paths and file contents
// go through redacted instead.
std::string line(std::wstring_view text) { return utf8(text) + "\r\n"; }

struct report_section {
    std::wstring name;  // "Log of the last run"
    std::string title;  // "== Log of the last run: C:\...\log.txt ==\r\n"
    std::string body;   // ends in a line end
};

// Text the player's files or the system gave, with the user's name taken out.
std::string redacted(std::wstring_view text, const report_inputs& in) {
    return utf8(redact_user(text, in.profile_dir, in.user_name));
}

// The title is redacted too, since the path in it may lie within the player's profile. The body is
// left for the caller to fill.
report_section section(std::wstring_view name, const report_inputs& in, std::wstring_view file = {}) {
    const std::wstring file_part = file.empty() ? L"" : L": " + std::wstring(file);
    return {std::wstring(name), redacted(L"== " + std::wstring(name) + file_part + L" ==", in) + "\r\n", {}};
}

// Without a final line end, the blank line before the next section would only finish this body's
// last line. An empty body stays empty.
std::string with_line_end(std::string body) {
    if (!body.empty() && body.back() != '\n') body += "\r\n";
    return body;
}

std::wstring number(std::uint64_t value) { return std::to_wstring(value); }

report_section launcher_section(const report_inputs& in) {
    report_section s = section(L"Launcher", in);
    s.body = line(L"Version: " + in.launcher_version) + line(L"Build: " + in.launcher_build);
    return s;
}

report_section system_section(const report_inputs& in) {
    report_section s = section(L"System", in);
    std::string& body = s.body;
    body = line(L"Windows: " + (in.windows_version.empty() ? L"unknown" : in.windows_version));
    body += line(L"Device arch: " + in.device_arch);
    body += line(L"Run arch: " + in.run_arch);
    if (in.under_wine) {
        body += line(L"Wine: " + in.wine_version + (in.wine_host.empty() ? L"" : L" on " + in.wine_host));
    }
    return s;
}

report_section settings_section(const report_inputs& in, ansi_decoder ansi) {
    report_section s = section(L"Settings file", in, in.settings_path);
    if (!in.settings.read) {
        s.body = "(It could not be read.)\r\n";
        return s;
    }
    // Works from the inside out: decode the bytes, hide secret values while the lines are as the
    // file has them, take out the user's name, convert to UTF-8.
    s.body = with_line_end(redacted(hide_secrets(decoded(in.settings.bytes, ansi), in.secret_names), in));
    return s;
}

report_section free_space_section(const report_inputs& in) {
    report_section s = section(L"Free space", in);
    if (in.drive_root.empty()) {
        s.body = "The launcher folder is on no drive that can be asked.\r\n";
    } else if (!in.free_bytes) {
        s.body = line(L"The free space of " + in.drive_root + L" could not be asked.");
    } else {
        // The division rounds down, so 1572864 bytes show as 1 MB; the exact count follows for
        // disks that are nearly full.
        s.body = line(in.drive_root + L": " + number(*in.free_bytes / 1048576) + L" MB available (" +
                      number(*in.free_bytes) + L" bytes)");
    }
    return s;
}

report_section record_section(const report_inputs& in) {
    report_section s = section(L"Game data record", in, in.record_path);
    game_data_record record;
    if (!in.record.read) {
        s.body = "No record.\r\n";
    } else if (!parse_record(in.record.bytes, &record)) {
        s.body = "The record is damaged; the launcher does not use it.\r\n";
    } else {
        std::uint64_t bytes = 0;
        // The total is that of the sizes the record states, not of files measured on the disk.
        for (const record_file& f : record.files) bytes += f.size;
        const wchar_t* kind = record.kind == record_source_kind::setup ? L"setup " : L"installed game ";
        s.body = line(L"Files: " + number(record.files.size())) + line(L"Bytes: " + number(bytes)) +
                 redacted(L"Source: " + (kind + record.source), in) + "\r\n";
    }
    return s;
}

report_section log_section(const report_inputs& in, ansi_decoder ansi) {
    report_section s = section(L"Log of the last run", in, in.log_path);
    if (!in.log.read) {
        s.body = "(It could not be read.)\r\n";
        return s;
    }
    bool found = false;
    // With no start line found, run is the whole part that was read.
    std::string_view run = last_run_of(in.log.bytes, &found);
    // A read that began inside the file may begin inside a character.
    if (!found && !in.log.from_start) run.remove_prefix(std::min(run.size(), run.find('\n') + 1));
    if (!found) {
        s.body = in.log.from_start ? "(No line \"Launcher started.\" in the log; all of it follows.)\r\n"
                                   : "(The last run started earlier than the part read; its end follows.)\r\n";
    }
    s.body += with_line_end(redacted(decoded(run, ansi), in));
    return s;
}

report_section game_output_section(const report_inputs& in, ansi_decoder ansi) {
    report_section s = section(L"Game output", in, in.game_output_path);
    if (!in.game_output.read) {
        s.body = "No game output yet.\r\n";
        return s;
    }
    // Taken out before the cut, so that no name is split by it.
    s.body = redacted(decoded(in.game_output.bytes, ansi), in);
    s.body = with_line_end(
        keep_head_and_tail(s.body, report_game_output_part, report_game_output_part, format_left_out_line));
    return s;
}

// Must count exactly what assemble_report joins: the 2 is the blank line it puts before each
// title.
std::size_t total_size(const std::string& header, const std::vector<report_section>& sections) {
    std::size_t total = header.size();
    for (const report_section& s : sections) total += 2 + s.title.size() + s.body.size();
    return total;
}

// The largest cap on a body's size under which all bodies fit in budget.
std::size_t body_cap(const std::vector<report_section>& sections, std::size_t budget) {
    // The sum never falls as cap grows, which is what allows the binary search below.
    const auto fits = [&](std::size_t cap) {
        std::size_t sum = 0;
        for (const report_section& s : sections) sum += std::min(s.body.size(), cap);
        return sum <= budget;
    };
    // A cap of 0 fits every budget, so low always holds a cap that fits. Bodies of 10, 50 and 100
    // bytes with a budget of 100 give 45, as 10 + 45 + 45 = 100, while 46 would need 102.
    std::size_t low = 0;
    std::size_t high = 0;
    for (const report_section& s : sections) high = std::max(high, s.body.size());
    while (low < high) {
        // Rounded up so that mid is above low; rounded down, the loop would never end once high is
        // low + 1 and low fits.
        const std::size_t mid = low + (high - low + 1) / 2;
        if (fits(mid)) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return low;
}

// Shortens the biggest bodies, in their middle, to one common size that
// lets the whole report fit; the smaller sections stay whole.
std::wstring trim_to_limit(const std::string& header, std::vector<report_section>* sections) {
    if (total_size(header, *sections) <= report_limit_bytes) return {};
    // Titles, blank lines and the room for notes are set aside first, and only the rest is shared
    // among the bodies. If these alone reach the limit, the budget is 0 rather than a wrapped huge
    // number.
    std::size_t fixed = header.size() + trim_note_room;
    for (const report_section& s : *sections) fixed += 2 + s.title.size() + trim_marker_room;
    const std::size_t cap = body_cap(*sections, fixed < report_limit_bytes ? report_limit_bytes - fixed : 0);
    std::wstring names;
    for (report_section& s : *sections) {
        if (s.body.size() <= cap) continue;
        // The two parts add up to cap even when it is odd: 45 splits into 22 and 23. The marker
        // line comes on top, out of trim_marker_room.
        s.body = keep_head_and_tail(s.body, cap / 2, cap - cap / 2, left_out_of_section);
        names += (names.empty() ? L"" : L"; ") + s.name;
    }
    return names;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx. A cut in front of one would
// split the character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Works in two passes. The first replaces the last folder of the profile path wherever the whole
// path occurs; the second replaces the user name wherever it directly follows a separator, which
// catches other paths. An empty profile or user name skips its pass.
std::wstring redact_user(std::wstring_view text, std::wstring_view profile_dir, std::wstring_view user_name) {
    std::wstring out(text);
    const std::wstring_view profile = without_trailing_separators(profile_dir);
    const std::size_t leaf = profile.find_last_of(L"\\/");
    // A profile with no folder name after a separator, such as a bare drive, has nothing to
    // replace.
    if (leaf != std::wstring_view::npos && leaf + 1 < profile.size()) {
        const auto anywhere = [](std::size_t) { return true; };
        const auto keep_parent = [leaf](std::wstring_view found) {
            // Only the last folder changes, and the rest keeps the spelling found in the text.
            // With C:\Users\Ann, leaf is 8, so the first 9 units stay and C:/users/ann becomes
            // C:/users/<user>. C:\Users\Anna does not match, because the next letter continues the
            // name.
            return std::wstring(found.substr(0, leaf + 1)) + std::wstring(user_placeholder);
        };
        out = replace_whole(out, profile, anywhere, keep_parent);
    }
    if (!user_name.empty()) {
        const std::wstring current = out;
        // A name in running text is left alone, so a user name that is also a common word does not
        // spoil the log. The test reads current, the same text that is searched, so that positions
        // agree.
        const auto after_separator = [&current](std::size_t at) { return at > 0 && is_separator(current[at - 1]); };
        const auto placeholder = [](std::wstring_view) { return std::wstring(user_placeholder); };
        out = replace_whole(current, user_name, after_separator, placeholder);
    }
    return out;
}

std::string_view last_run_of(std::string_view log, bool* found) {
    std::size_t at = log.size();
    while (at > 0) {
        // Searches backwards, so the first hit that fills a whole line is the latest run. Starting
        // at at - 1 puts each hit before the last one, which ends the loop.
        const std::size_t hit = log.rfind(run_start_line, at - 1);
        if (hit == std::string_view::npos) break;
        const std::size_t after = hit + run_start_line.size();
        // The words inside a longer line, such as a quoted message, do not count as a start.
        const bool line_start = hit == 0 || log[hit - 1] == '\n';
        const bool line_end = after == log.size() || log[after] == '\r' || log[after] == '\n';
        if (line_start && line_end) {
            *found = true;
            return log.substr(hit);
        }
        at = hit;
    }
    *found = false;
    return log;
}

// Keeps up to head bytes from the start and tail bytes from the end, moved to line ends where one
// is near. Both cuts move only towards the part left out, so neither part exceeds its size. For
// aa, bbbb, cc and dd, each ended by a single newline, head 5 and tail 5 keep aa and dd, and the
// marker is told 8 bytes.
std::string keep_head_and_tail(std::string_view text, std::size_t head, std::size_t tail,
                               std::string (*marker_line)(std::uint64_t left_out)) {
    if (text.size() <= head + tail) return std::string(text);
    std::size_t head_end = text.rfind('\n', head == 0 ? 0 : head - 1);
    if (head == 0 || head_end == std::string_view::npos || head - (head_end + 1) > line_reach) {
        // Backs up to the first byte of a character that the cut would split, leaving that
        // character out of the head.
        head_end = head;
        while (head_end > 0 && is_continuation(text[head_end])) --head_end;
    } else {
        ++head_end;
    }
    const std::size_t tail_from = text.size() - tail;
    std::size_t tail_start = text.find('\n', tail_from);
    // A line end at the very end would leave no tail at all.
    if (tail_start == std::string_view::npos || tail_start + 1 == text.size() ||
        tail_start + 1 - tail_from > line_reach) {
        // Here the cut moves forward instead, past the remaining bytes of a split character.
        tail_start = tail_from;
        while (tail_start < text.size() && is_continuation(text[tail_start])) ++tail_start;
    } else {
        ++tail_start;
    }
    std::string out(text.substr(0, head_end));
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += marker_line(tail_start - head_end);
    out += "\r\n";
    out.append(text.substr(tail_start));
    return out;
}

// The padded fields make names sort by time. Copy 1 has no suffix; copy 2 ends in -2.
std::wstring report_file_name(int year, int month, int day, int hour, int minute, int second, int copy) {
    wchar_t name[64];
    std::swprintf(name, 64, L"qor-report-%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    std::wstring file = name;
    if (copy > 1) file += L"-" + std::to_wstring(copy);
    return file + L".txt";
}

std::string assemble_report(const report_inputs& in, ansi_decoder ansi) {
    std::vector<report_section> sections = {launcher_section(in), system_section(in),
                                            settings_section(in, ansi), free_space_section(in),
                                            record_section(in), log_section(in, ansi),
                                            game_output_section(in, ansi)};
    // The lines above the sections are the player's, in the window's language.
    std::string header = line(ui_format(text_id::report_title, {L"" QOR_PRODUCT_NAME, in.saved_at}));
    // Trimming comes before the note is added, as the note names the shortened sections;
    // trim_note_room was set aside for it.
    const std::wstring trimmed = trim_to_limit(header, &sections);
    if (!trimmed.empty()) header += line(ui_format(text_id::report_shortened, {trimmed}));
    std::string report = header;
    for (const report_section& s : sections) report += "\r\n" + s.title + s.body;
    return report;
}
