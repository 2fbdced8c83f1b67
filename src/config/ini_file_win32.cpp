/*
 * Moves the settings between disk and memory and reports in the log what went wrong on the way.
 * Loading goes from bytes to decoded text to line records; saving serializes the records and hands
 * them to the atomic writer, whose outcome decides what is logged.
 */
#include "config/ini_file_win32.h"

#include "common/ansi_code_page_win32.h"
#include "common/file_io_win32.h"
#include "common/final_path_win32.h"
#include "common/replace_paths.h"
#include "common/text_codec.h"
#include "logging/file_write_log_win32.h"
#include "logging/log_sink.h"

bool ini_load_file(const std::wstring& path, ini_document* document) {
    std::string bytes;
    if (!read_file_bytes(path, &bytes)) return false;
    std::wstring text;
    if (!decode_text_file(bytes, decode_ansi_code_page, &text)) return false;
    // Parsing fills a local document, so the caller's one is replaced only after every step has
    // succeeded.
    ini_document loaded;
    if (!ini_parse_text(text, &loaded)) return false;
    *document = std::move(loaded);
    return true;
}

bool ini_save(const ini_document& document, const std::wstring& path) {
    file_write_outcome outcome;
    if (write_file_atomic(path, ini_serialize(document), &outcome)) {
        // A successful write is passed on too, because the outcome may tell of a write in place.
        log_in_place_write(outcome);
        return true;
    }
    // The player made the file read-only, maybe on purpose: say so plainly.
    if (outcome.read_only) {
        log_line(L"WARNING: " + outcome.written_path + L" is read-only; the settings were not saved.");
    } else {
        log_last_error(outcome.failed_step);
        log_in_place_write(outcome);
    }
    return false;
}

void warn_of_leftover_settings_copy(const std::wstring& path) {
    // The copy stands beside the file the path leads to, as the save found it.
    std::wstring final_path;
    // If the final path cannot be found, the path as given is used to look for the copy.
    const std::wstring file = final_path_of(path, &final_path) ? plain_path_form(final_path) : path;
    const std::wstring copy = whole_copy_path_beside(file);
    if (!is_file(copy)) return;
    log_line(L"WARNING: a whole copy of the settings from a save that did not end is left at " + copy +
             L"; if the settings file lacks what you set, put the copy in its place, else delete it.");
}
