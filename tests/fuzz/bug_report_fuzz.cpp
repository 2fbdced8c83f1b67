// The bug report over arbitrary files: whatever the settings, the log, the
// record and the game output hold (any bytes, any encoding), the report is
// valid UTF-8 with every section in its order; no [env] value but a shown
// row's and no secret row's default survives, as the settings reader reads
// the report's copy; taking the user's name out twice changes nothing more
// than once, and names shorter than three units change no text without a
// path in it; and a head-and-tail cut keeps a start and an end of the text
// within its bound, on character boundaries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text.h"
#include "common/text_codec.h"
#include "config/env_schema.h"
#include "config/ini_document.h"
#include "report/bug_report.h"

namespace {

constexpr const wchar_t* profiles[] = {L"C:\\Users\\Bob", L"c:/users/bob/", L"", L"C:\\Users\\J\u00D6RG"};
constexpr const wchar_t* homes[] = {L"/home/bob", L"\\??\\Z:\\home\\b", L"", L"C:\\Users\\JRG~1"};
constexpr const wchar_t* names[] = {L"bob", L"", L"j\u00F6rg", L"a"};

// ASCII only: the fuzzer looks for faults of the redaction, not of a case table.
void upper_ascii(wchar_t* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= L'a' && text[i] <= L'z') text[i] = static_cast<wchar_t>(text[i] - 32);
    }
}

// 0xFF never stands in a part of the input: it separates them.
std::string marker(std::uint64_t n) { return "\xFF" + std::to_string(n) + "\xFF"; }

bool valid_utf8(std::string_view bytes) {
    std::wstring ignored;
    return bytes.empty() || utf8_to_utf16_strict(bytes, &ignored);
}

// The input's bytes up to the next 0xFF (or its end).
std::string next_part(std::string_view* rest) {
    const std::size_t end = rest->find('\xFF');
    std::string part(rest->substr(0, end));
    rest->remove_prefix(end == std::string_view::npos ? rest->size() : end + 1);
    return part;
}

void check_cut(const std::string& text, std::size_t head, std::size_t tail) {
    const std::string cut = keep_head_and_tail(text, head, tail, marker);
    if (text.size() <= head + tail) {
        if (cut != text) std::abort();
        return;
    }
    const std::size_t open = cut.find('\xFF');
    const std::size_t close = cut.find("\xFF\r\n", open + 1);
    if (open == std::string::npos || close == std::string::npos) std::abort();
    // The head's size follows from the count left out, not from the text:
    // the line end put before the marker may match the text's next bytes.
    const std::string kept_tail = cut.substr(close + 3);
    const std::uint64_t left_out = std::stoull(cut.substr(open + 1, close - open - 1));
    if (left_out + kept_tail.size() > text.size()) std::abort();
    const std::size_t head_size = text.size() - left_out - kept_tail.size();
    if (head_size > open) std::abort();
    const std::string kept_head = cut.substr(0, head_size);
    const bool needs_line_end = !kept_head.empty() && kept_head.back() != '\n';
    if (cut.substr(head_size, open - head_size) != (needs_line_end ? "\r\n" : "")) std::abort();
    if (kept_head.size() > head || kept_tail.size() > tail) std::abort();
    if (!text.starts_with(kept_head) || !text.ends_with(kept_tail)) std::abort();
    if (valid_utf8(text) && (!valid_utf8(kept_head) || !valid_utf8(kept_tail))) std::abort();
}

// The settings section of the report, read back as the launcher reads a
// settings file: every [env] line that is not the one shown row's says
// <hidden>, and so does every default of a secret row.
void check_settings_hidden(const std::string& report) {
    const std::string title = "\r\n== Settings file ==\r\n";
    const std::size_t start = report.find(title);
    if (start == std::string::npos) std::abort();
    const std::size_t body = start + title.size();
    const std::size_t end = report.find("\r\n== Free space ==\r\n", body);
    if (end == std::string::npos) std::abort();
    std::wstring text;
    if (!utf8_to_utf16_strict(std::string_view(report).substr(body, end - body), &text) && end > body) std::abort();
    ini_document document;
    if (!ini_parse_text(text, &document)) std::abort();
    std::vector<std::wstring> secret;
    for (const ini_line& line : document.lines) {
        if (!line.is_pair || !line.section || !str_equal_nocase(*line.section, L"ui.env")) continue;
        env_spec row;
        parse_env_declaration(line.value, &row);
        if (!row.secret) continue;
        secret.push_back(line.key);
        if (row.default_value && *row.default_value != L"<hidden>") std::abort();
    }
    for (const ini_line& line : document.lines) {
        if (!line.is_pair || !line.section || !str_equal_nocase(*line.section, L"env")) continue;
        bool shown = str_equal_nocase(line.key, L"QOR_LEVEL");
        for (const std::wstring& name : secret) shown = shown && !str_equal_nocase(name, line.key);
        if (!shown && line.value != L"<hidden>") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t who = data[0] % 4;
    const std::size_t head = data[1] % 64;
    const std::size_t tail = data[2] % 64;
    std::string_view rest(reinterpret_cast<const char*>(data) + 3, size - 3);

    report_inputs in;
    in.user = {{profiles[who], homes[who]}, {names[who]}};
    in.settings.read = in.log.read = in.record.read = in.game_output.read = true;
    in.settings.bytes = next_part(&rest);
    in.log.bytes = next_part(&rest);
    in.record.bytes = next_part(&rest);
    in.game_output.bytes = next_part(&rest);
    in.shown_env_names = {L"QOR_LEVEL"};
    const std::string report = assemble_report(in, decode_windows_1252, upper_ascii);
    if (!valid_utf8(report)) std::abort();
    check_settings_hidden(report);
    std::size_t at = 0;
    for (const char* title : {"\r\n== Launcher ==\r\n", "\r\n== System ==\r\n", "\r\n== Settings file", "\r\n== Free space ==\r\n",
                              "\r\n== Game data record", "\r\n== Log of the last run", "\r\n== Game output"}) {
        at = report.find(title, at);
        if (at == std::string::npos) std::abort();
    }

    std::wstring text;
    decode_utf8_or_ansi(in.log.bytes, decode_windows_1252, &text);
    const std::wstring once = redact_user(text, in.user, upper_ascii);
    if (redact_user(once, in.user, upper_ascii) != once) std::abort();
    const report_user short_names{{L"C:\\Users\\a", L"/home/jo/"}, {L"a", L"jo"}};
    if (text.find_first_of(L"\\/") == std::wstring::npos && redact_user(text, short_names, upper_ascii) != text) {
        std::abort();
    }

    check_cut(in.game_output.bytes, head, tail);
    return 0;
}
