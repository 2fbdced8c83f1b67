/*
 * Sets environment variables of this process and remembers the earlier values in entries, which
 * env_overrides_undo plays back from a table.
 */
#include "pipeline/env_overrides_win32.h"

#include <windows.h>

bool env_override_set(env_override* entry, std::wstring_view name, std::wstring_view value) {
    *entry = env_override{};
    entry->name = std::wstring(name);
    // This size counts the terminator, while the length returned by the second call does not; a
    // length of size or more means the value grew in between.
    const DWORD size = GetEnvironmentVariableW(entry->name.c_str(), nullptr, 0);
    if (size > 0) {
        std::wstring previous(size, L'\0');
        const DWORD length = GetEnvironmentVariableW(entry->name.c_str(), previous.data(), size);
        if (length > 0 && length < size) {
            previous.resize(length);
            entry->previous_value = std::move(previous);
            entry->had_previous = true;
        }
    }
    if (!SetEnvironmentVariableW(entry->name.c_str(), std::wstring(value).c_str())) {
        *entry = env_override{};
        return false;
    }
    return true;
}

void env_overrides_undo(std::vector<env_override>* table) {
    // Reverse order matters when a name was set twice: after A, B, C the undo restores B, then A.
    for (auto it = table->rbegin(); it != table->rend(); ++it) {
        if (it->name.empty()) continue;
        // A null value deletes the variable.
        SetEnvironmentVariableW(it->name.c_str(), it->had_previous ? it->previous_value.c_str() : nullptr);
    }
    table->clear();
}
