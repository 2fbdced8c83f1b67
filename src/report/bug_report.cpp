#include "report/bug_report.h"

#include <algorithm>
#include <cwchar>

#include "common/text.h"
#include "config/ini_document.h"
#include "logging/output_bound.h"
#include "gamedata/game_data_record.h"
#include "common/product_names.h"
#include "lang/ui_text.h"

namespace {

inline constexpr std::wstring_view user_placeholder = L"<user>";
inline constexpr std::string_view run_start_line = "Launcher started.";
// A cut moves to a line end only this far; a longer line is cut where it is.
inline constexpr std::size_t line_reach = 65536;
// Room kept for the line that says the report was trimmed and for each
// section's marker line.
inline constexpr std::size_t trim_note_room = 256;
inline constexpr std::size_t trim_marker_room = 128;

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Units that continue a name: a match followed by one is part of a longer name.
bool continues_name(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
           c == L'-' || static_cast<std::uint32_t>(c) >= 0x80;
}

bool ends_name(std::wstring_view text, std::size_t at) { return at >= text.size() || !continues_name(text[at]); }

std::wstring upper_cased(std::wstring_view text, text_upper upper) {
    std::wstring out(text);
    if (!out.empty()) upper(out.data(), out.size());
    return out;
}

std::wstring_view without_trailing_separators(std::wstring_view path) {
    while (!path.empty() && is_separator(path.back())) path.remove_suffix(1);
    return path;
}

// Every name the user goes by, upper-cased, longest first: "bob.corp" is
// taken whole before "bob" could take its start.
std::vector<std::wstring> names_of(const report_user& user, text_upper upper) {
    std::vector<std::wstring> names;
    const auto add = [&names, upper](std::wstring_view name) {
        if (name.empty() || name.find_first_of(L"\\/") != std::wstring_view::npos) return;
        std::wstring folded = upper_cased(name, upper);
        if (std::find(names.begin(), names.end(), folded) == names.end()) names.push_back(std::move(folded));
    };
    for (const std::wstring& folder : user.folders) {
        const std::wstring_view path = without_trailing_separators(folder);
        const std::size_t leaf = path.find_last_of(L"\\/");
        if (leaf != std::wstring_view::npos) add(path.substr(leaf + 1));
    }
    for (const std::wstring& name : user.names) add(name);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    return names;
}

std::string utf8(std::wstring_view text) { return utf16_to_utf8(text); }

std::wstring decoded(std::string_view bytes, ansi_decoder ansi) {
    std::wstring text;
    if (!decode_text_file(bytes, ansi, &text)) decode_utf8_or_ansi(bytes, ansi, &text);
    if (!text.empty() && text.front() == L'\xFEFF') text.erase(0, 1);
    return text;
}

// Only the values of [env] keys with a schema row that is not secret are
// shown: the launch never logs the others.
std::wstring hide_env_values(std::wstring_view text, const std::vector<std::wstring>& shown_names) {
    std::wstring out;
    out.reserve(text.size());
    std::wstring section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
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
            const bool shown = std::any_of(shown_names.begin(), shown_names.end(),
                                           [&key](const std::wstring& s) { return str_equal_nocase(s, key); });
            if (!shown) {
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
    s.body = with_line_end(
        keep_head_and_tail(s.body, report_game_output_part, report_game_output_part, format_left_out_line));
    return s;
}

// The dump is a file of its own beside the report; the section says which
// one belongs to the run the report is about.
report_section crash_dump_section(const report_inputs& in) {
    report_section s = section(L"Crash dumps", in.crash_dumps_path);
    if (!in.crash_dumps_listed) {
        s.body = "(The folder could not be read.)\r\n";
    } else if (!in.newest_dump) {
        s.body = "No crash or freeze dump.\r\n";
    } else {
        const report_dump& d = *in.newest_dump;
        s.body = line(L"Newest: " + d.name + L", " + number(d.bytes) + L" bytes, written " + d.written_at +
                      L". Send it with this report.");
    }
    return s;
}

std::size_t total_size(const std::string& header, const std::vector<report_section>& sections) {
    std::size_t total = header.size();
    for (const report_section& s : sections) total += 2 + s.title.size() + s.body.size();
    return total;
}

// The largest cap on a body's size under which all bodies fit in budget.
std::size_t body_cap(const std::vector<report_section>& sections, std::size_t budget) {
    const auto fits = [&](std::size_t cap) {
        std::size_t sum = 0;
        for (const report_section& s : sections) sum += std::min(s.body.size(), cap);
        return sum <= budget;
    };
    std::size_t low = 0;
    std::size_t high = 0;
    for (const report_section& s : sections) high = std::max(high, s.body.size());
    while (low < high) {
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
    std::size_t fixed = header.size() + trim_note_room;
    for (const report_section& s : *sections) fixed += 2 + s.title.size() + trim_marker_room;
    const std::size_t cap = body_cap(*sections, fixed < report_limit_bytes ? report_limit_bytes - fixed : 0);
    std::wstring names;
    for (report_section& s : *sections) {
        if (s.body.size() <= cap) continue;
        s.body = keep_head_and_tail(s.body, cap / 2, cap - cap / 2, left_out_of_section);
        names += (names.empty() ? L"" : L"; ") + s.name;
    }
    return names;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::wstring redact_user(std::wstring_view text, const report_user& user, text_upper upper) {
    const std::vector<std::wstring> names = names_of(user, upper);
    if (names.empty()) return std::wstring(text);
    // Matched on an upper-cased copy of the same length, replaced in the text.
    const std::wstring folded = upper_cased(text, upper);
    std::wstring out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = 1; at < text.size(); ++at) {
        if (!is_separator(text[at - 1])) continue;
        for (const std::wstring& name : names) {
            if (folded.compare(at, name.size(), name) != 0 || !ends_name(text, at + name.size())) continue;
            out.append(text.substr(copied, at - copied));
            out += user_placeholder;
            copied = at + name.size();
            at = copied - 1;
            break;
        }
    }
    out.append(text.substr(copied));
    return out;
}

std::string_view last_run_of(std::string_view log, bool* found) {
    std::size_t at = log.size();
    while (at > 0) {
        const std::size_t hit = log.rfind(run_start_line, at - 1);
        if (hit == std::string_view::npos) break;
        const std::size_t after = hit + run_start_line.size();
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
    std::size_t head_end = text.rfind('\n', head == 0 ? 0 : head - 1);
    if (head == 0 || head_end == std::string_view::npos || head - (head_end + 1) > line_reach) {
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
                                            game_output_section(in, ansi, upper), crash_dump_section(in)};
    for (report_section& s : sections) {
        s.title = redacted(s.title, in, upper);
        s.body = redacted(s.body, in, upper);
    }
    // The lines above the sections are the player's, in the window's language.
    std::string header =
        redacted(line(ui_format(text_id::report_title, {L"" QOR_PRODUCT_NAME, in.saved_at})), in, upper);
    const std::wstring trimmed = trim_to_limit(header, &sections);
    if (!trimmed.empty()) header += line(ui_format(text_id::report_shortened, {trimmed}));
    std::string report = header;
    for (const report_section& s : sections) report += "\r\n" + s.title + s.body;
    return report;
}
