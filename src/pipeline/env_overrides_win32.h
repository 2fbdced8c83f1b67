#pragma once
// The game's variables are set in the launcher's own environment for the
// child to inherit, and every change is undone after the game has ended.
#include <string>
#include <string_view>
#include <vector>

struct env_override {
    std::wstring name;  // empty while the entry is free
    std::wstring previous_value;
    bool had_previous = false;  // a non-empty value existed before the change
};

// Records the variable's current value in entry and sets the new one; on
// failure the entry is left cleared.
bool env_override_set(env_override* entry, std::wstring_view name, std::wstring_view value);
// Puts every variable back, last change first, and empties the table.
void env_overrides_undo(std::vector<env_override>* table);
