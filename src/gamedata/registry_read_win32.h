#pragma once
// Reading the registry, and nothing else: the search for the game asks the
// stores' keys where they installed it. advapi32 is looked up in System32
// when first asked, as the other libraries the launcher seldom needs are.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// An open key; closed with RegCloseKey when it goes.
struct registry_key {
    HKEY key = nullptr;
    registry_key() = default;
    registry_key(const registry_key&) = delete;
    registry_key& operator=(const registry_key&) = delete;
    ~registry_key();
};

// Opens root\path for reading in the given view (KEY_WOW64_32KEY, or 0).
// False with GetLastError set (ERROR_FILE_NOT_FOUND: no such key).
bool open_registry_key(HKEY root, const std::wstring& path, REGSAM view, registry_key* key);
// The names of the key's subkeys; false with GetLastError set.
bool list_registry_subkeys(const registry_key& key, std::vector<std::wstring>* names);
// A REG_SZ value, or a REG_EXPAND_SZ value with its %VARIABLES% expanded;
// nothing when the value is absent or of another type.
std::optional<std::wstring> read_registry_text(const registry_key& key, const wchar_t* name);
