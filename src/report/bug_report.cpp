#include "report/bug_report.h"

#include <algorithm>
#include <cwchar>

#include "common/text.h"
#include "config/env_schema.h"
#include "config/ini_document.h"
#include "logging/output_bound.h"
#include "gamedata/game_data_record.h"
#include "common/product_names.h"
#include "lang/ui_text.h"
#include "common/path_rules.h"

namespace {

inline constexpr std::wstring_view user_placeholder = L"<user>";
inline constexpr std::wstring_view hidden_value = L"<hidden>";
// Narrow, because last_run_of searches the raw bytes of the log before they are decoded.
inline constexpr std::string_view run_start_line = "Launcher started.";
// A cut moves to a line end only this far; a longer line is cut where it is.
inline constexpr std::size_t line_reach = 65536;
// Room kept for the line that says the report was trimmed and for each
// section's marker line.
inline constexpr std::size_t trim_note_room = 256;
// Must hold the text of left_out_of_section, at most 77 bytes with a 20-digit number, plus the two
// line ends keep_head_and_tail may add: 81 in all.
inline constexpr std::size_t trim_marker_room = 128;

// A name inside a path level or a value is taken only as a whole word: the
// user "bob" is in "D:\bob_games" and "USER=bob", not in "bobby" or "bob2".
bool is_word_unit(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           static_cast<std::uint32_t>(c) >= 0x80;
}

bool ends_word(std::wstring_view text, std::size_t at) { return at >= text.size() || !is_word_unit(text[at]); }
bool starts_word(std::wstring_view text, std::size_t at) { return at == 0 || !is_word_unit(text[at - 1]); }

// A shorter name is looked for only where it ends a folder of the user's:
// the user "a" or "jo" would otherwise take every such word of the report.
inline constexpr std::size_t shortest_name_in_text = 3;

// The text upper-cased, with one separator for both: what the patterns are matched on.
std::wstring matching_form(std::wstring_view text, text_upper upper) {
    std::wstring out = with_backslashes(text);
    if (!out.empty()) upper(out.data(), out.size());
    return out;
}

// A folder whose last level names the user, in matching form.
struct user_folder {
    std::wstring path;      // "C:\USERS\BOB"
    std::size_t leaf = 0;   // where its last level starts
};

struct user_patterns {
    std::vector<user_folder> folders;  // longest first
    std::vector<std::wstring> names;   // in matching form, longest first
};

// Every folder and name the user goes by, longest first: "bob.corp" is
// taken whole before "bob" could take its start.
user_patterns patterns_of(const report_user& user, text_upper upper) {
    user_patterns patterns;
    const auto add_name = [&patterns, upper](std::wstring_view name) {
        if (name.size() < shortest_name_in_text || name.find_first_of(L"\\/") != std::wstring_view::npos) return;
        std::wstring folded = matching_form(name, upper);
        if (std::find(patterns.names.begin(), patterns.names.end(), folded) == patterns.names.end()) {
            patterns.names.push_back(std::move(folded));
        }
    };
    for (const std::wstring& folder : user.folders) {
        std::wstring_view path = without_trailing_separators(folder);
        // Wine's home comes as an NT path ("\??\Z:\home\bob"); the report's paths do not.
        for (std::wstring_view prefix : {std::wstring_view(L"\\??\\"), std::wstring_view(L"\\\\?\\")}) {
            if (path.substr(0, prefix.size()) == prefix) path.remove_prefix(prefix.size());
        }
        const std::size_t leaf = path.find_last_of(L"\\/");
        if (leaf == std::wstring_view::npos || leaf + 1 == path.size()) continue;
        add_name(path.substr(leaf + 1));
        user_folder entry{matching_form(path, upper), leaf + 1};
        const bool known = std::any_of(patterns.folders.begin(), patterns.folders.end(),
                                       [&entry](const user_folder& f) { return f.path == entry.path; });
        if (!known) patterns.folders.push_back(std::move(entry));
    }
    for (const std::wstring& name : user.names) add_name(name);
    std::stable_sort(patterns.folders.begin(), patterns.folders.end(),
                     [](const user_folder& a, const user_folder& b) { return a.path.size() > b.path.size(); });
    std::stable_sort(patterns.names.begin(), patterns.names.end(),
                     [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    return patterns;
}

std::string utf8(std::wstring_view text) { return utf16_to_utf8(text); }

std::wstring decoded(std::string_view bytes, ansi_decoder ansi) {
    std::wstring text;
    if (!decode_text_file(bytes, ansi, &text)) decode_utf8_or_ansi(bytes, ansi, &text);
    // The body follows a title, so a byte order mark kept here would end up in the middle of the
    // report.
    if (!text.empty() && text.front() == L'\xFEFF') text.erase(0, 1);
    return text;
}

// The settings text line by line, each with its line end and the section
// it stands in, as the settings reader sees them.
template <typename Visit>
void for_each_settings_line(std::wstring_view text, Visit visit) {
    std::wstring section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        end = end == std::wstring_view::npos ? text.size() : end + 1;
        const std::wstring_view line = text.substr(start, end - start);
        start = end;
        std::wstring line_text(line);
        strip_line_end(&line_text);
        std::wstring name;
        if (parse_section_header(line_text, &name)) section = name;
        visit(section, line, line_text);
    }
}

bool is_secret_row(std::wstring_view declaration) {
    env_spec row;
    parse_env_declaration(declaration, &row);
    return row.secret;
}

// A secret row's declaration with each default's value hidden; the other
// attributes as written. False when it has no default.
bool without_default(std::wstring_view key, std::wstring_view declaration, std::wstring* rebuilt) {
    bool had_default = false;
    std::wstring out(key);
    out += L'=';
    std::size_t position = 0;
    std::wstring_view token;
    bool first = true;
    while (next_token(declaration, &position, &token)) {
        if (!first) out += L';';
        first = false;
        const std::size_t equals = token.find(L'=');
        if (equals != std::wstring_view::npos && str_equal_nocase(str_trim_view(token.substr(0, equals)), L"default")) {
            out += token.substr(0, equals + 1);
            out += hidden_value;
            had_default = true;
        } else {
            out += token;
        }
    }
    *rebuilt = std::move(out);
    return had_default;
}

// Only the values of [env] keys with a schema row that is not secret are
// shown: the launch never logs the others. A hidden line is rebuilt from
// the key as the settings reader parsed it, whatever separator the player
// wrote ("key: value", "key : a=b"), so no part of a value survives; a
// secret row's default in [ui.env] is hidden the same way.
std::wstring hide_env_values(std::wstring_view text, const std::vector<std::wstring>& shown_names) {
    // A name that any row declares secret stays hidden, though another row shows it.
    std::vector<std::wstring> secret_names;
    for_each_settings_line(text, [&](const std::wstring& section, std::wstring_view, const std::wstring& line_text) {
        std::wstring key;
        std::wstring value;
        if (str_equal_nocase(section, L"ui.env") && parse_key_value(line_text, &key, &value) && is_secret_row(value)) {
            secret_names.push_back(key);
        }
    });
    const auto named = [](const std::vector<std::wstring>& names, const std::wstring& key) {
        return std::any_of(names.begin(), names.end(), [&key](const std::wstring& s) { return str_equal_nocase(s, key); });
    };
    std::wstring out;
    out.reserve(text.size());
    for_each_settings_line(text, [&](const std::wstring& section, std::wstring_view line, const std::wstring& line_text) {
        std::wstring key;
        std::wstring value;
        const std::wstring_view line_end = line.substr(line_text.size());
        if (parse_key_value(line_text, &key, &value)) {
            if (str_equal_nocase(section, L"env") && (!named(shown_names, key) || named(secret_names, key))) {
                out += key + L"=" + std::wstring(hidden_value);
                out += line_end;
                return;
            }
            std::wstring rebuilt;
            if (str_equal_nocase(section, L"ui.env") && is_secret_row(value) && without_default(key, value, &rebuilt)) {
                out += rebuilt;
                out += line_end;
                return;
            }
        }
        out += line;
    });
    return out;
}

std::string left_out_of_section(std::uint64_t bytes) {
    // The 2 MiB in the text repeats report_limit_bytes and must change with it.
    return "[... " + std::to_string(bytes) + " bytes left out to keep the report within 2 MiB ...]";
}

std::string line(std::wstring_view text) { return utf8(text) + "\r\n"; }

struct report_section {
    std::wstring name;  // "Log of the last run"
    std::string title;  // "== Log of the last run: C:\...\log.txt ==\r\n"
    std::string body;   // ends in a line end
};

// Report text with the user's name taken out. Every line passes here once
// the report is put together, whatever it came from: a path in a setting, a
// share that names the player, a short name in TEMP.
std::string redacted(std::string_view text, const report_inputs& in, text_upper upper) {
    std::wstring wide;
    utf8_to_utf16_strict(text, &wide);  // report text is UTF-8 throughout
    return utf8(redact_user(wide, in.user, upper));
}

report_section section(std::wstring_view name, std::wstring_view file = {}) {
    const std::wstring file_part = file.empty() ? L"" : L": " + std::wstring(file);
    return {std::wstring(name), line(L"== " + std::wstring(name) + file_part + L" =="), {}};
}

// An empty body stays empty; only text that breaks off in mid-line is completed, so that the next
// section starts on a line of its own.
std::string with_line_end(std::string body) {
    if (!body.empty() && body.back() != '\n') body += "\r\n";
    return body;
}

std::wstring number(std::uint64_t value) { return std::to_wstring(value); }

report_section launcher_section(const report_inputs& in) {
    report_section s = section(L"Launcher");
    s.body = line(L"Version: " + in.launcher_version) + line(L"Build: " + in.launcher_build);
    return s;
}

report_section system_section(const report_inputs& in) {
    report_section s = section(L"System");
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
    report_section s = section(L"Settings file", in.settings_path);
    if (!in.settings.read) {
        s.body = "(It could not be read.)\r\n";
        return s;
    }
    // Values are hidden on the decoded text, since section headers and keys are compared as wide
    // strings; only then is it turned into UTF-8.
    s.body = with_line_end(utf8(hide_env_values(decoded(in.settings.bytes, ansi), in.shown_env_names)));
    return s;
}

report_section free_space_section(const report_inputs& in) {
    report_section s = section(L"Free space");
    if (in.drive_root.empty()) {
        s.body = "The launcher folder is on no drive that can be asked.\r\n";
    } else if (!in.free_bytes) {
        s.body = line(L"The free space of " + in.drive_root + L" could not be asked.");
    } else {
        // The division rounds down: 5000000000 bytes show as 4768 MB, which is why the exact count
        // follows. free_bytes is read only here, after the branch above has ruled out an empty
        // one.
        s.body = line(in.drive_root + L": " + number(*in.free_bytes / 1048576) + L" MB available (" +
                      number(*in.free_bytes) + L" bytes)");
    }
    return s;
}

report_section record_section(const report_inputs& in) {
    report_section s = section(L"Game data record", in.record_path);
    game_data_record record;
    if (!in.record.read) {
        s.body = "No record.\r\n";
    } else if (!parse_record(in.record.bytes, &record)) {
        s.body = "The record is damaged; the launcher does not use it.\r\n";
    } else {
        std::uint64_t bytes = 0;
        for (const record_file& f : record.files) bytes += f.size;
        const wchar_t* kind = record.kind == record_source_kind::setup ? L"setup " : L"installed game ";
        s.body = line(L"Files: " + number(record.files.size())) + line(L"Bytes: " + number(bytes)) +
                 line(L"Source: " + (kind + record.source));
    }
    return s;
}

report_section log_section(const report_inputs& in, ansi_decoder ansi) {
    report_section s = section(L"Log of the last run", in.log_path);
    if (!in.log.read) {
        s.body = "(It could not be read.)\r\n";
        return s;
    }
    bool found = false;
    // Without a start line, run is everything that was read. If that holds no line feed either,
    // the npos + 1 below wraps to 0 and nothing is removed.
    std::string_view run = last_run_of(in.log.bytes, &found);
    // A read that began inside the file may begin inside a character.
    if (!found && !in.log.from_start) run.remove_prefix(std::min(run.size(), run.find('\n') + 1));
    if (!found) {
        s.body = in.log.from_start ? "(No line \"Launcher started.\" in the log; all of it follows.)\r\n"
                                   : "(The last run started earlier than the part read; its end follows.)\r\n";
    }
    s.body += with_line_end(utf8(decoded(run, ansi)));
    return s;
}

report_section game_output_section(const report_inputs& in, ansi_decoder ansi, text_upper upper) {
    report_section s = section(L"Game output", in.game_output_path);
    if (!in.game_output.read) {
        s.body = "No game output yet.\r\n";
        return s;
    }
    // Taken out before the cut, so that no name is split by it.
    s.body = utf8(redact_user(decoded(in.game_output.bytes, ansi), in.user, upper));
    // With 256 KiB for each part, output of up to 512 KiB stays whole, measured as UTF-8 after
    // redaction.
    s.body = with_line_end(
        keep_head_and_tail(s.body, report_game_output_part, report_game_output_part, format_left_out_line));
    return s;
}

std::size_t total_size(const std::string& header, const std::vector<report_section>& sections) {
    std::size_t total = header.size();
    // The 2 is the "\r\n" that assemble_report puts before each title; the two must agree or the
    // limit is missed.
    for (const report_section& s : sections) total += 2 + s.title.size() + s.body.size();
    return total;
}

// The largest cap on a body's size under which all bodies fit in budget.
std::size_t body_cap(const std::vector<report_section>& sections, std::size_t budget) {
    // A larger cap never makes the sum smaller, so the answer can be found by halving. Bodies of
    // 10, 50 and 100 with a budget of 100 give 45: 10 + 45 + 45 fits, while 46 would need 102.
    const auto fits = [&](std::size_t cap) {
        std::size_t sum = 0;
        for (const report_section& s : sections) sum += std::min(s.body.size(), cap);
        return sum <= budget;
    };
    std::size_t low = 0;
    std::size_t high = 0;
    for (const report_section& s : sections) high = std::max(high, s.body.size());
    while (low < high) {
        // Rounded up, so that low = mid always moves on; rounded down, low and high one apart
        // would loop for ever. low starts at 0, a cap that fits every budget.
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
    // Everything that is not body is counted first: the header, the note added to it later, and
    // for each section its title and a marker, whether or not it is cut.
    std::size_t fixed = header.size() + trim_note_room;
    for (const report_section& s : *sections) fixed += 2 + s.title.size() + trim_marker_room;
    // The sizes are unsigned, so a fixed part above the limit would wrap to a huge budget; it
    // becomes 0 instead.
    const std::size_t cap = body_cap(*sections, fixed < report_limit_bytes ? report_limit_bytes - fixed : 0);
    std::wstring names;
    for (report_section& s : *sections) {
        if (s.body.size() <= cap) continue;
        // The tail takes the odd byte: a cap of 7 is split into 3 and 4, so the parts still add up
        // to the cap.
        s.body = keep_head_and_tail(s.body, cap / 2, cap - cap / 2, left_out_of_section);
        names += (names.empty() ? L"" : L"; ") + s.name;
    }
    return names;
}

// UTF-8 bytes of the form 10xxxxxx, which never start a character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::wstring redact_user(std::wstring_view text, const report_user& user, text_upper upper) {
    const user_patterns patterns = patterns_of(user, upper);
    if (patterns.folders.empty() && patterns.names.empty()) return std::wstring(text);
    // Matched on a copy of the same length, replaced in the text.
    const std::wstring folded = matching_form(text, upper);
    std::wstring out;
    out.reserve(text.size());
    std::size_t copied = 0;
    const auto replace = [&](std::size_t from, std::size_t to) {
        out.append(text.substr(copied, from - copied));
        out += user_placeholder;
        copied = to;
    };
    // Most units start no pattern: one look at the first unit passes them by.
    std::wstring first_units;
    for (const user_folder& folder : patterns.folders) first_units += folder.path.front();
    for (const std::wstring& name : patterns.names) first_units += name.front();
    std::size_t at = 0;
    while (at < text.size()) {
        if (first_units.find(folded[at]) == std::wstring::npos && text[at] != user_placeholder.front()) {
            ++at;
            continue;
        }
        // A placeholder stays one, whatever the user is called ("user" too).
        if (text.compare(at, user_placeholder.size(), user_placeholder) == 0) {
            at += user_placeholder.size();
            continue;
        }
        bool taken = false;
        for (const user_folder& folder : patterns.folders) {
            const std::size_t end = at + folder.path.size();
            if (folded.compare(at, folder.path.size(), folder.path) != 0 || !ends_word(text, end)) continue;
            replace(at + folder.leaf, end);
            at = end;
            taken = true;
            break;
        }
        if (!taken && starts_word(text, at)) {
            for (const std::wstring& name : patterns.names) {
                const std::size_t end = at + name.size();
                if (folded.compare(at, name.size(), name) != 0 || !ends_word(text, end)) continue;
                replace(at, end);
                at = end;
                taken = true;
                break;
            }
        }
        if (!taken) ++at;
    }
    out.append(text.substr(copied));
    return out;
}

std::string_view last_run_of(std::string_view log, bool* found) {
    std::size_t at = log.size();
    while (at > 0) {
        // Searches backwards for a hit that starts before at. Since at becomes the last hit, each
        // round looks strictly earlier in the log and the loop ends.
        const std::size_t hit = log.rfind(run_start_line, at - 1);
        if (hit == std::string_view::npos) break;
        const std::size_t after = hit + run_start_line.size();
        // The text must fill its line; a longer line that merely contains it does not start a run.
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

std::string keep_head_and_tail(std::string_view text, std::size_t head, std::size_t tail,
                               std::string (*marker_line)(std::uint64_t left_out)) {
    if (text.size() <= head + tail) return std::string(text);
    // Looks for the last line feed within the first head bytes. With head 5, "ab\ncd\nef" has it
    // at index 2, so "ab\n" is kept.
    std::size_t head_end = text.rfind('\n', head == 0 ? 0 : head - 1);
    if (head == 0 || head_end == std::string_view::npos || head - (head_end + 1) > line_reach) {
        // No line end near enough: text[head_end] is the first byte left out, so stepping back
        // until it starts a character keeps the head from ending inside one.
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
        // Here the cut moves forward, not back, so the tail never grows beyond the bytes asked
        // for.
        tail_start = tail_from;
        while (tail_start < text.size() && is_continuation(text[tail_start])) ++tail_start;
    } else {
        ++tail_start;
    }
    std::string out(text.substr(0, head_end));
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    // Cannot wrap: the text is longer than head + tail, so the tail starts after head, and
    // head_end is at most head.
    out += marker_line(tail_start - head_end);
    out += "\r\n";
    out.append(text.substr(tail_start));
    return out;
}

// Zero-padded fields from year to second make the names sort by time. A copy of 1 or less adds no
// suffix.
std::wstring report_file_name(int year, int month, int day, int hour, int minute, int second, int copy) {
    wchar_t name[64];
    std::swprintf(name, 64, L"qor-report-%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    std::wstring file = name;
    if (copy > 1) file += L"-" + std::to_wstring(copy);
    return file + L".txt";
}

std::string assemble_report(const report_inputs& in, ansi_decoder ansi, text_upper upper) {
    std::vector<report_section> sections = {launcher_section(in), system_section(in),
                                            settings_section(in, ansi), free_space_section(in),
                                            record_section(in), log_section(in, ansi),
                                            game_output_section(in, ansi, upper)};
    // Comes before trimming for two reasons: a cut could split a name so that it no longer
    // matches, and "<user>" can be longer than the name it replaces, which would push a trimmed
    // report over the limit.
    for (report_section& s : sections) {
        s.title = redacted(s.title, in, upper);
        s.body = redacted(s.body, in, upper);
    }
    // The lines above the sections are the player's, in the window's language.
    std::string header =
        redacted(line(ui_format(text_id::report_title, {L"" QOR_PRODUCT_NAME, in.saved_at})), in, upper);
    const std::wstring trimmed = trim_to_limit(header, &sections);
    // Added after trimming, in the space trim_note_room held back. It lists only the fixed section
    // names, so it needs no redaction.
    if (!trimmed.empty()) header += line(ui_format(text_id::report_shortened, {trimmed}));
    std::string report = header;
    for (const report_section& s : sections) report += "\r\n" + s.title + s.body;
    return report;
}
