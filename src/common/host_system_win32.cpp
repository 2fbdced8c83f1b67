/*
 * Looks up ntdll's exports by name at run time, so a function that is absent becomes an answer (no
 * version, not Wine, no host text) instead of a program that cannot start. Both readers fill the
 * caller's record with plain values and text.
 */
#include "common/host_system_win32.h"

#include <windows.h>

#include "common/ansi_code_page_win32.h"
#include "common/text_codec.h"

namespace {

// ntdll is in every process; it is asked, never loaded.
template <typename function>
function ntdll_function(const char* name) {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll ? reinterpret_cast<function>(reinterpret_cast<void*>(GetProcAddress(ntdll, name))) : nullptr;
}

// Wine's texts are plain ASCII in practice; anything else is still shown.
std::wstring from_wine_text(const char* text) {
    // Null counts as empty text, which covers a host query that leaves one of its pointers unset.
    if (!text) return {};
    const std::string_view bytes(text);
    std::wstring wide;
    if (!decode_utf8_or_ansi(bytes, decode_ansi_code_page, &wide)) return {};
    return wide;
}

}  // namespace

bool read_windows_version(windows_version* version) {
    using rtl_get_version_fn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtl_get_version = ntdll_function<rtl_get_version_fn>("RtlGetVersion");
    if (!rtl_get_version) return false;
    OSVERSIONINFOW info{};
    // RtlGetVersion reads this size to learn which form of the structure it was given, so it must
    // be set before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtl_get_version(&info) != 0) return false;
    version->major = info.dwMajorVersion;
    version->minor = info.dwMinorVersion;
    version->build = info.dwBuildNumber;
    version->service_pack = info.szCSDVersion;
    return true;
}

bool find_wine(wine_host* wine) {
    using wine_get_version_fn = const char*(CDECL*)();
    using wine_get_host_version_fn = void(CDECL*)(const char** sysname, const char** release);
    const auto get_version = ntdll_function<wine_get_version_fn>("wine_get_version");
    if (!get_version) return false;
    wine->version = from_wine_text(get_version());
    // Cleared before the early return below, so a reused record does not keep an older host.
    wine->host.clear();
    const auto get_host = ntdll_function<wine_get_host_version_fn>("wine_get_host_version");
    if (!get_host) return true;
    const char* sysname = nullptr;
    const char* release = nullptr;
    get_host(&sysname, &release);
    wine->host = from_wine_text(sysname);
    const std::wstring release_text = from_wine_text(release);
    // The space goes in only between two texts: "Linux" and "6.1.0" give "Linux 6.1.0", while a
    // release alone gets no leading space.
    if (!release_text.empty()) wine->host += (wine->host.empty() ? L"" : L" ") + release_text;
    return true;
}
