/*
 * Turns text into a 64-bit number and that number into an object name, so equal text gives equal
 * names in separate processes.
 */
#include "app/instance_name.h"

unsigned long long folder_hash(std::u16string_view text) {
    unsigned long long hash = 14695981039346656037ull;
    for (char16_t unit : text) {
        // Both bytes of the unit, low first.
        hash = (hash ^ (static_cast<unsigned>(unit) & 0xFFu)) * 1099511628211ull;
        hash = (hash ^ (static_cast<unsigned>(unit) >> 8)) * 1099511628211ull;
    }
    return hash;
}

std::wstring instance_object_name(std::wstring_view kind, unsigned long long hash) {
    std::wstring name = L"Local\\QorLauncher-";
    name += kind;
    name += L'-';
    // Highest four bits first with leading zeros kept: a hash of 0x2A ends the name in
    // 000000000000002a.
    for (int shift = 60; shift >= 0; shift -= 4) name += L"0123456789abcdef"[(hash >> shift) & 0xFu];
    return name;
}
