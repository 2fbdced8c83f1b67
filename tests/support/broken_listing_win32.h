#pragma once
// Folder listings that break off with a read error, as a failing USB stick or
// network share makes them: Wine reads a folder from the Unix side, where no
// test can make that fail. While one of these lives, every listing's reads
// after the first `reads_before_error` FindNextFileW calls (counted over all
// listings) fail with `error`.
#include <windows.h>

class broken_listings {
public:
    explicit broken_listings(int reads_before_error, DWORD error = ERROR_NETNAME_DELETED);
    ~broken_listings();
    broken_listings(const broken_listings&) = delete;
    broken_listings& operator=(const broken_listings&) = delete;
};
