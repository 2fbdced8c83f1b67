#include "gamedata/setup_headers_win32.h"

#include "common/path_rules.h"
#include "gamedata/disk_space.h"
#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/file_stamp_win32.h"
#include "common/unique_handle.h"
#include "common/text.h"
#include "gamedata/innoextract_outcome.h"
#include "lang/ui_text.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"

namespace {

// How long the window waits for a chosen setup's headers.
constexpr DWORD header_wait_ms = 10000;

// The options of every run: an unknown setup version fails, no colours or
// progress bar in a pipe.
constexpr std::wstring_view plain_options = L" -n --color=0 --progress=0";

// The headers need no working folder of their own: the launcher's is
// there from the start, the gamefiles folder only once a launch made it.
tool_result ask_innoextract(const launcher_paths& paths, std::wstring arguments, const std::wstring& setup_path,
                            HANDLE stop, std::wstring* output) {
    arguments += plain_options;
    append_argument(&arguments, setup_path);
    return run_tool_until(paths.innoextract_path, arguments, paths.launcher_dir, stop, {}, output);
}

std::uint64_t ticks_of(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// The search's text, while it still describes the setup on disk.
bool still_as_searched(const setup_listing_text* searched, const std::wstring& setup_path) {
    setup_stamp now;
    return searched && searched->stamp != setup_stamp{} && same_path(searched->setup_path, setup_path) &&
           stamp_setup(setup_path, &now) && now == searched->stamp;
}

}  // namespace

bool stamp_setup(const std::wstring& setup_path, setup_stamp* stamp) {
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!file_attributes_ex(setup_path, &info)) return false;
    stamp->size = size_in_bytes(info);
    stamp->last_write = ticks_of(stamp_of(info).last_write);
    return true;
}

tool_result list_setup_headers(const launcher_paths& paths, const std::wstring& setup_path, HANDLE stop,
                               setup_listing_text* listing) {
    listing->setup_path = setup_path;
    // Taken first: a setup rewritten while innoextract reads it then differs from its stamp.
    if (!stamp_setup(setup_path, &listing->stamp)) listing->stamp = {};
    listing->output.clear();
    return ask_innoextract(paths, L"-s -l --list-sizes --list-languages", setup_path, stop, &listing->output);
}

std::wstring innoextract_version(const launcher_paths& paths, HANDLE stop) {
    std::wstring output;
    const tool_result result = run_tool_until(paths.innoextract_path, L"--version", paths.launcher_dir, stop, {}, &output);
    return result.started ? innoextract_version_of(output) : std::wstring();
}

bool read_setup_headers(const launcher_paths& paths, const std::wstring& setup_path, std::wstring_view wanted,
                        HANDLE stop, setup_headers* headers, std::wstring* refusal, std::wstring* fault_text,
                        const setup_listing_text* searched) {
    refusal->clear();
    setup_headers read;
    read.setup_path = setup_path;
    read.wanted = std::wstring(wanted);
    const std::wstring setup_name(file_part(setup_path));
    // The languages and the files in one run: most setups offer one language,
    // and then this listing is the one that counts. The search's, when the
    // setup is as it listed it, saves a process start.
    std::wstring output;
    tool_result result;
    if (still_as_searched(searched, setup_path)) {
        output = searched->output;
        result.started = true;
        result.exit_code = 0;
    } else {
        setup_listing_text listed;
        result = list_setup_headers(paths, setup_path, stop, &listed);
        output = std::move(listed.output);
    }
    if (result.stopped) return false;
    if (!result.started) {
        *refusal = L"innoextract failed.";
        return false;
    }
    const extraction_verdict verdict = judge_innoextract(result.exit_code, output);
    if (verdict.fault != extraction_fault::none) {
        if (fault_text) *fault_text = output;
        const std::wstring version = names_version(verdict.fault) ? innoextract_version(paths, stop) : std::wstring();
        *refusal = extraction_sentence(verdict, setup_name, version, result.exit_code);
        return false;
    }
    read.listed = parse_setup_listing(output, true, &read.listing);
    read.languages = read.listing.languages;
    read.listing.languages.clear();
    read.language = choose_data_language(wanted, ui_language(), read.languages);
    if (read.listed && !read.language.name.empty()) {
        // Without the filter innoextract lists, for a path that languages
        // share, the last language's file: the chosen one's may differ.
        output.clear();
        result = ask_innoextract(paths, L"-s -l --list-sizes --language=" + read.language.name, setup_path, stop,
                                 &output);
        if (result.stopped) return false;
        read.listed = result.started && result.exit_code == 0 &&
                      judge_innoextract(result.exit_code, output).fault == extraction_fault::none &&
                      parse_setup_listing(output, false, &read.listing);
    }
    if (read.listed && !listing_holds_game_data(read.listing)) {
        // What the setup is, in innoextract's words: its name and GOG id.
        output.clear();
        result = ask_innoextract(paths, L"--gog-game-id", setup_path, stop, &output);
        if (result.stopped) return false;
        *refusal = not_game_data_sentence(setup_name, setup_title_of(output), gog_id_of(output));
        return false;
    }
    *headers = std::move(read);
    return true;
}

void read_chosen_setup_headers(const launcher_paths& paths, game_data_source* source) {
    if (source->installer.empty() || !source->repair.empty() || !is_file(paths.innoextract_path)) return;
    // The window waits for this: a setup innoextract takes long over is
    // left to the extraction, which the player can stop.
    unique_handle deadline(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(header_wait_ms) * 10000;
    if (!deadline || !SetWaitableTimer(deadline.get(), &due, 0, nullptr, nullptr, FALSE)) return;
    setup_headers headers;
    std::wstring refusal;
    if (!read_setup_headers(paths, cut_text(source->installer, path_capacity), source->data_language, deadline.get(),
                            &headers, &refusal, nullptr, source->searched_listing.get())) {
        return;
    }
    source->headers = std::make_shared<const setup_headers>(std::move(headers));
    // Files move into place by renames only within one drive.
    source->merge_copies = drive_root_of(paths.gamefiles_path) != drive_root_of(paths.assets_path);
}
