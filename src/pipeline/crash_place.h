#pragma once
// Where in the game a crash happened, in the words a crash line uses: the
// module and the offset into it, which stay the same from run to run where
// a bare address does not.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct loaded_module {
    std::wstring name;  // the file name, "qord.exe"
    std::uint64_t base = 0;
    std::uint64_t size = 0;
};

// "qord.exe+0x1a2b" when address lies in one of modules; else the address
// alone, "0x1a2b".
std::wstring code_place(std::uint64_t address, const std::vector<loaded_module>& modules);
// "The game crashed (access violation at qord.exe+0x1a2b)."
std::wstring crash_sentence(std::uint32_t exception_code, std::wstring_view place);
