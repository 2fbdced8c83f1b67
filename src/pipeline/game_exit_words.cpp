#include "pipeline/game_exit_words.h"

#include <cwchar>

namespace {

struct known_status {
    std::uint32_t code;
    const wchar_t* words;
    const wchar_t* name;  // the exception's own name; null: not an exception a game raises
};

// The codes players actually meet; anything else of severity error is named
// by its number alone.
constexpr known_status known_statuses[] = {
    {0xC0000005u, L"crashed with an access violation", L"access violation"},
    {0xC0000409u, L"crashed with a stack buffer overrun", L"stack buffer overrun"},
    {0xC00000FDu, L"crashed with a stack overflow", L"stack overflow"},
    {0xC000001Du, L"crashed on an illegal instruction", L"illegal instruction"},
    {0xC0000094u, L"crashed dividing by zero", L"division by zero"},
    {0xC0000374u, L"crashed with a corrupted heap", L"heap corruption"},
    {0xC0000135u, L"could not start: a DLL it needs is missing", nullptr},
    {0xC0000139u, L"could not start: a DLL lacks a function it needs", nullptr},
    {0xC0000142u, L"could not start: a DLL failed to initialise", nullptr},
    {0xC000007Bu, L"could not start: the game or a DLL is built for another machine", nullptr},
    // Not a fault of the game: its console was closed or got Ctrl+C.
    {0xC000013Au, L"ended by Ctrl+C or by closing its console", nullptr},
};

// Severity bits 11 mark an NTSTATUS error; the top 64 Ki codes below 2^32
// are not statuses but small negative numbers (exit(-1)), which a game
// returns far more often than a status of facility 0xFFF.
bool is_error_status(std::uint32_t code) { return code >= 0xC0000000u && code < 0xFFFF0000u; }

std::wstring number_of(std::uint32_t code) {
    if (code >= 0xFFFF0000u) return L"-" + std::to_wstring(0x100000000ull - code);
    return std::to_wstring(code);
}

std::wstring hex_of(std::uint32_t code) {
    wchar_t text[16];
    std::swprintf(text, 16, L"0x%08X", static_cast<unsigned>(code));
    return text;
}

}  // namespace

std::wstring game_exit_line(std::uint32_t exit_code) {
    std::wstring line = L"Game exited (exit code " + number_of(exit_code);
    if (!is_error_status(exit_code)) return line + L").";
    std::wstring words = L"crashed with exception " + hex_of(exit_code);
    for (const known_status& known : known_statuses) {
        if (known.code == exit_code) words = std::wstring(known.words) + L", " + hex_of(exit_code);
    }
    return line + L": " + words + L"). Press \"Save report\" to gather the details for a bug report.";
}

std::wstring exception_name(std::uint32_t code) {
    for (const known_status& known : known_statuses) {
        if (known.code == code && known.name) return known.name;
    }
    if (code == 0x80000003u) return L"breakpoint";
    return L"exception " + hex_of(code);
}
