/*
 * Words a crash in two independent steps: code_place turns an address into text, and
 * crash_sentence sets a place beside the exception's name.
 */
#include "pipeline/crash_place.h"

#include <cwchar>

#include "pipeline/game_exit_words.h"

namespace {

std::wstring hex(std::uint64_t value) {
    // The longest value takes 19 units: 0x, 16 digits and the terminator.
    wchar_t text[24];
    std::swprintf(text, 24, L"0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::wstring code_place(std::uint64_t address, const std::vector<loaded_module>& modules) {
    for (const loaded_module& m : modules) {
        // Comparing the offset avoids base + size, which could wrap; an offset equal to size is
        // already outside.
        if (address >= m.base && address - m.base < m.size) return m.name + L"+" + hex(address - m.base);
    }
    return hex(address);
}

std::wstring crash_sentence(std::uint32_t exception_code, std::wstring_view place) {
    return L"The game crashed (" + exception_name(exception_code) + L" at " + std::wstring(place) + L").";
}
