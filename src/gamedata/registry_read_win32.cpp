/*
 * Opens registry keys, lists their subkeys and reads text values, with the advapi32 functions
 * looked up by name at run time. A function that cannot be found makes the call fail like a
 * registry error. A registry_key filled by open_registry_key is what the other two read from, and
 * its destructor closes it.
 */
#include "gamedata/registry_read_win32.h"

#include "common/system_library_win32.h"

namespace {

template <typename function>
function advapi(const char* name) {
    return system_function<function>(L"advapi32.dll", name);
}

}  // namespace

registry_key::~registry_key() {
    if (!key) return;
    if (const auto close = advapi<decltype(&RegCloseKey)>("RegCloseKey")) close(key);
}

bool open_registry_key(HKEY root, const std::wstring& path, REGSAM view, registry_key* key) {
    const auto open = advapi<decltype(&RegOpenKeyExW)>("RegOpenKeyExW");
    if (!open) return false;
    HKEY opened = nullptr;
    const LSTATUS status = open(root, path.c_str(), 0, KEY_READ | view, &opened);
    if (status != ERROR_SUCCESS) {
        // Registry functions return their error code instead of setting it, so it is stored for a
        // caller that asks GetLastError.
        SetLastError(static_cast<DWORD>(status));
        return false;
    }
    key->key = opened;
    return true;
}

bool list_registry_subkeys(const registry_key& key, std::vector<std::wstring>* names) {
    const auto enumerate = advapi<decltype(&RegEnumKeyExW)>("RegEnumKeyExW");
    if (!enumerate) return false;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];  // the longest key name the registry allows, and its terminator
        // Set anew each round: the call takes the buffer's size here and puts the name's length
        // without terminator in its place.
        DWORD length = 256;
        const LSTATUS status = enumerate(key.key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) return true;
        if (status != ERROR_SUCCESS) {
            SetLastError(static_cast<DWORD>(status));
            return false;
        }
        names->emplace_back(name, length);
    }
}

std::optional<std::wstring> read_registry_text(const registry_key& key, const wchar_t* name) {
    const auto query = advapi<decltype(&RegQueryValueExW)>("RegQueryValueExW");
    if (!query) return std::nullopt;
    DWORD type = 0;
    DWORD bytes = 0;
    if (query(key.key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return std::nullopt;
    // Refuses other value types and anything above 65536 bytes before memory is set aside for it.
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || bytes > 65536) return std::nullopt;
    // The first query gave only type and size; the extra character leaves room for a terminator.
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (query(key.key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // A value need not end in its terminator; one written with it has it counted.
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0') value.pop_back();
    if (type != REG_EXPAND_SZ) return value;
    // %ProgramFiles%\... and the like, as the shell would read them.
    const DWORD needed = ExpandEnvironmentStringsW(value.c_str(), nullptr, 0);
    if (needed == 0 || needed > 32768) return std::nullopt;
    std::wstring expanded(needed, L'\0');
    const DWORD written = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), needed);
    if (written == 0 || written > needed) return std::nullopt;
    // The count returned includes the terminator, which the string must not keep.
    expanded.resize(written - 1);
    return expanded;
}
