#pragma once
// A file's attributes and times, one record whichever call read them (a
// folder listing, the attributes query), and put on a copy in one call.
#include <windows.h>

#include <cstdint>

struct file_stamp {
    DWORD attributes = 0;
    FILETIME creation{};
    FILETIME last_access{};
    FILETIME last_write{};
};

// The attribute bits a copy carries over; the rest describe the entry's kind
// or storage and are the file system's to set.
inline constexpr DWORD copied_attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file's size from the two halves every listing and query gives it in.
template <typename size_halves>
std::uint64_t size_in_bytes(const size_halves& info) {
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

file_stamp stamp_of(const WIN32_FIND_DATAW& entry);
file_stamp stamp_of(const WIN32_FILE_ATTRIBUTE_DATA& info);
// As SetFileInformationByHandle (FileBasicInfo) takes it: the times, and the
// copied attributes (none of them: the attributes are left as they are).
FILE_BASIC_INFO basic_info_of(const file_stamp& stamp);
