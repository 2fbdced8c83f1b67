/*
 * Carries a display record between DEVMODEW values and a file. display_record_of builds it from
 * the replaced and the new mode, and write_display_record stores its text. At a later start
 * read_display_record fetches it, and display_mode_from_record turns its replaced half back into a
 * mode; the switched half is not part of that mode.
 */
#include "pipeline/display_record_win32.h"

#include <cwchar>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "logging/log_sink.h"

display_record display_record_of(const std::wstring& device, const DEVMODEW& replaced, const DEVMODEW& switched_to) {
    display_record record;
    // parse_display_record refuses a longer name, so without the cut the record could be written
    // but not read back.
    record.device = device.substr(0, display_device_name_max);
    record.width = replaced.dmPelsWidth;
    record.height = replaced.dmPelsHeight;
    record.bits = replaced.dmBitsPerPel;
    record.frequency = replaced.dmDisplayFrequency;
    record.flags = replaced.dmDisplayFlags;
    record.switched_width = switched_to.dmPelsWidth;
    record.switched_height = switched_to.dmPelsHeight;
    record.switched_bits = switched_to.dmBitsPerPel;
    record.switched_frequency = switched_to.dmDisplayFrequency;
    return record;
}

DEVMODEW display_mode_from_record(const display_record& record) {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = record.width;
    mode.dmPelsHeight = record.height;
    mode.dmBitsPerPel = record.bits;
    mode.dmDisplayFrequency = record.frequency;
    mode.dmDisplayFlags = record.flags;
    // dmFields names the members that count. A record with 32 bits and frequency 0 gets
    // DM_BITSPERPEL but not DM_DISPLAYFREQUENCY, so the 0 is not taken for a requested rate.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS;
    if (record.bits != 0) mode.dmFields |= DM_BITSPERPEL;
    if (record.frequency != 0) mode.dmFields |= DM_DISPLAYFREQUENCY;
    return mode;
}

bool write_display_record(const std::wstring& path, const display_record& record, std::wstring* failed_step) {
    return write_file_atomic(path, format_display_record(record), failed_step);
}

void remove_display_record(const std::wstring& path) {
    // A file that is already gone is the wanted result and gives no warning.
    if (!delete_file(path) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        log_last_error(L"WARNING: failed to delete " + path);
    }
}

display_record_found read_display_record(const std::wstring& path, display_record* record) {
    if (!is_file(path)) return display_record_found::none;
    std::string bytes;
    if (!read_file_bytes(path, &bytes)) return display_record_found::unreadable;
    return parse_display_record(bytes, record) ? display_record_found::whole : display_record_found::damaged;
}
