/*
 * Makes the decisions of provisioning from names and flags alone, without touching the disk.
 * innoextract_arguments builds the command line for unpacking, choose_merge turns what was found
 * in the extraction into a plan, and setup_own_entry tells which top-level entries such a plan can
 * leave out. The remaining functions recognise the game by a file name, a title or a path, without
 * regard to case.
 */
#include "gamedata/game_data_rules.h"

#include "logging/command_line.h"
#include "common/text.h"

std::wstring innoextract_arguments(std::wstring_view setup_path, std::wstring_view extraction_folder,
                                   std::wstring_view language) {
    // -e -t: extract and check every checksum, failing on a mismatch
    // (extraction alone only warns); -n: a setup this innoextract does not
    // know fails at once instead of unpacking garbage; no colours or
    // progress bar in a pipe.
    std::wstring arguments = L"-e -t -n --color=0 --progress=0";
    if (!language.empty()) arguments += L" --language=" + std::wstring(language);
    arguments += L" -d";
    // -d takes the argument right after it, so the folder has to come before the setup.
    append_argument(&arguments, extraction_folder);
    append_argument(&arguments, setup_path);
    return cut_text(arguments, command_line_capacity);
}

// The top wins over "app", and "app" over "game": with data in both folders but not at the top,
// data_folder is "app". For those two the flags stay false, because a merge of one folder's
// contents does not meet the setup's entries beside it.
merge_plan choose_merge(bool gamedata_at_top, bool app_folder_at_top, bool gamedata_in_app, bool gamedata_in_game) {
    merge_plan plan;
    if (!gamedata_at_top && gamedata_in_app) {
        plan.data_folder = extraction_app_name;
    } else if (!gamedata_at_top && gamedata_in_game) {
        plan.data_folder = extraction_game_name;
    } else {
        // Data at the top, or nowhere (the merge then says it is missing).
        plan.leave_out_app = true;
        plan.leave_out_setup_files = true;
        plan.merge_app_contents = gamedata_at_top && app_folder_at_top;
    }
    return plan;
}

bool setup_own_entry(std::wstring_view name, bool folder) {
    // Files go by prefix and folders by whole name, so a file called "tmp" is kept, and so is a
    // folder called "goggame-x".
    if (!folder) return str_starts_with_nocase(name, L"goggame-");
    for (std::wstring_view own : {L"__redist", L"__support", L"tmp", L"commonappdata", L"userappdata",
                                   L"localappdata", L"sys", L"syswow64"}) {
        if (str_equal_nocase(name, own)) return true;
    }
    return false;
}

bool is_setup_of_this_game(std::wstring_view file_name) {
    constexpr std::wstring_view start = L"setup_qor";
    constexpr std::wstring_view end = L".exe";
    // The length test keeps the subtraction from wrapping and the two parts from overlapping. The
    // shortest match is "setup_qor.exe", 9 + 4 = 13 characters.
    return file_name.size() >= start.size() + end.size() && str_starts_with_nocase(file_name, start) &&
           str_equal_nocase(file_name.substr(file_name.size() - end.size()), end);
}

bool names_this_game(std::wstring_view title) {
    constexpr std::wstring_view game = L"Qor";
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    while (!title.empty() && blank(title.front())) title.remove_prefix(1);
    while (!title.empty() && blank(title.back())) title.remove_suffix(1);
    if (!str_starts_with_nocase(title, game)) return false;
    if (title.size() == game.size()) return true;
    const wchar_t next = title[game.size()];
    // "Qor: Remastered" passes on its colon, while "Qore" and "Qor2" are other titles. Anything
    // above 0x7F counts as a letter, so an accented one also makes another word.
    const bool letter_or_digit = (next >= L'a' && next <= L'z') || (next >= L'A' && next <= L'Z') ||
                                 (next >= L'0' && next <= L'9') || next > 0x7F;
    return !letter_or_digit;
}

bool extraction_data_path(std::wstring_view path) {
    for (std::wstring_view place : {L"gamedata.bin", L"app/gamedata.bin", L"game/gamedata.bin"}) {
        if (str_equal_nocase(path, place)) return true;
    }
    return false;
}
