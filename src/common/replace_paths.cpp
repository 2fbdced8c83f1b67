/*
 * Derives working paths from a target path purely as text, without asking the file system.
 */
#include "common/replace_paths.h"

#include "common/path_rules.h"

std::wstring temporary_path_beside(std::wstring_view target, std::uint32_t process_id) {
    std::wstring path = folder_part(target);
    std::wstring digits;
    // Runs at least once, so process id 0 still gives "~0.tmp"; 0x1a2c yields c, 2, a, 1, each put
    // in front.
    do {
        digits.insert(digits.begin(), L"0123456789abcdef"[process_id & 0xF]);
        process_id >>= 4;
    } while (process_id != 0);
    path += L'~';
    path += digits;
    path += L".tmp";
    return path;
}

std::wstring whole_copy_path_beside(std::wstring_view target) { return std::wstring(target) + L".qor-copy"; }

std::wstring plain_path_form(std::wstring_view path) {
    constexpr std::wstring_view unc = L"\\\\?\\UNC\\";
    constexpr std::wstring_view local = L"\\\\?\\";
    // Tested before the shorter prefix, which also matches it and would leave "UNC\server".
    if (path.substr(0, unc.size()) == unc) return L"\\\\" + std::wstring(path.substr(unc.size()));
    if (path.substr(0, local.size()) == local) return std::wstring(path.substr(local.size()));
    return std::wstring(path);
}
