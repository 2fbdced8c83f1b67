#pragma once
// What the system the launcher runs on says of itself, for the log and for
// bug reports: the real Windows version (GetVersionEx answers what the
// manifest claims) and, under Wine, Wine's version and the host system.
#include <cstdint>
#include <string>

struct windows_version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::wstring service_pack;  // empty on every current Windows
};
// From ntdll's RtlGetVersion; false where it cannot be asked.
bool read_windows_version(windows_version* version);

struct wine_host {
    std::wstring version;  // "8.0"
    std::wstring host;     // the host system and its release: "Linux 6.1.0-18-amd64"
};
// True under Wine: ntdll exports wine_get_version there and nowhere else.
// The host stays empty when this Wine does not tell it.
bool find_wine(wine_host* wine);
