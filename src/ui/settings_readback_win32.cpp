#include "ui/settings_readback_win32.h"

#include "ui/row_defaults_win32.h"

void read_settings_panel(main_window_state& state) {
    launcher_state& launcher = *state.launcher;
    for (std::size_t i = 0; i < launcher.env.specs.size() && i < state.rows.size(); ++i) {
        read_env_control(state.rows[i].input, &launcher.env.specs[i]);
    }
    read_resolution_choice(state.resolution_combo, &launcher.config);
    // The read-back may have rewritten an input with what it stands for.
    show_changed_rows(state);
}
