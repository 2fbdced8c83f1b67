// Placeholder until the settings panel lands: nothing to read back yet.
#include "ui/settings_readback_win32.h"

void read_env_control(env_spec*) {}
void read_resolution_choice(launcher_config*) {}
