/*
 * Gathers a file's attributes and times from either of two system records into one stamp, then
 * turns the stamp into the form that sets them on another file.
 */
#include "common/file_stamp_win32.h"

namespace {

LARGE_INTEGER as_large(const FILETIME& time) {
    LARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = static_cast<LONG>(time.dwHighDateTime);
    return value;
}

}  // namespace

file_stamp stamp_of(const WIN32_FIND_DATAW& entry) {
    return {entry.dwFileAttributes, entry.ftCreationTime, entry.ftLastAccessTime, entry.ftLastWriteTime};
}

file_stamp stamp_of(const WIN32_FILE_ATTRIBUTE_DATA& info) {
    return {info.dwFileAttributes, info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime};
}

FILE_BASIC_INFO basic_info_of(const file_stamp& stamp) {
    // Zeroed first, so ChangeTime stays 0, which the system takes as leaving that time alone.
    FILE_BASIC_INFO basic{};
    basic.CreationTime = as_large(stamp.creation);
    basic.LastAccessTime = as_large(stamp.last_access);
    basic.LastWriteTime = as_large(stamp.last_write);
    basic.FileAttributes = stamp.attributes & copied_attributes;  // 0: left as they are
    return basic;
}
