/*
 * Writes and recognises dump names and picks dumps by age, working on values the caller passes in.
 * Removal and the newest dump share one ordering, so with keep at least 1 the dump reported as
 * newest is not among those removed, as long as names are unique.
 */
#include "config/crash_dump_files.h"

#include <algorithm>
#include <cwchar>

#include "common/text.h"

namespace {

bool less_recent(const crash_dump_entry& a, const crash_dump_entry& b) {
    if (a.written != b.written) return a.written < b.written;
    return a.name < b.name;
}

bool all_digits(std::wstring_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

std::wstring crash_dump_name(int year, int month, int day, int hour, int minute, int second, bool hang, int copy) {
    wchar_t name[64];
    std::swprintf(name, 64, L"qord-%04d%02d%02d-%02d%02d%02d", year, month, day, hour, minute, second);
    std::wstring text = name;
    if (hang) text += L"-hang";
    if (copy > 1) text += L"-" + std::to_wstring(copy);
    return text + L".dmp";
}

bool is_crash_dump_name(std::wstring_view name) {
    // 24 characters is the shortest name, so the fixed cuts below stay inside it and the stamp
    // cannot overlap the ending.
    if (!str_starts_with_nocase(name, L"qord-") || name.size() < 5 + 15 + 4) return false;
    std::wstring_view end = name.substr(name.size() - 4);
    if (!str_starts_with_nocase(end, L".dmp")) return false;
    std::wstring_view stamp = name.substr(5, 15);
    if (!all_digits(stamp.substr(0, 8)) || stamp[8] != L'-' || !all_digits(stamp.substr(9))) return false;
    // What lies between stamp and ending: a 31-character "qord-20270104-132811-hang-2.dmp" leaves
    // "-hang-2", then "-2". A lone "-" fails because all_digits refuses empty text.
    std::wstring_view rest = name.substr(20, name.size() - 24);
    if (str_starts_with_nocase(rest, L"-hang")) rest.remove_prefix(5);
    return rest.empty() || (rest[0] == L'-' && all_digits(rest.substr(1)));
}

std::vector<std::wstring> crash_dumps_to_remove(std::vector<crash_dump_entry> dumps, std::size_t keep) {
    std::vector<std::wstring> removed;
    if (dumps.size() <= keep) return removed;
    std::sort(dumps.begin(), dumps.end(), less_recent);
    // The early return keeps this subtraction from wrapping below zero; 7 dumps with keep 5 give
    // up the first two.
    for (std::size_t i = 0; i < dumps.size() - keep; ++i) removed.push_back(dumps[i].name);
    return removed;
}

std::optional<crash_dump_entry> newest_crash_dump(const std::vector<crash_dump_entry>& dumps) {
    if (dumps.empty()) return std::nullopt;
    return *std::max_element(dumps.begin(), dumps.end(), less_recent);
}
