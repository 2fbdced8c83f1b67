// Provisions the game data of a launcher folder in a process of its own, so
// a test can kill it part way, as a crash or a power cut would:
//   qor-provision-child LAUNCHER_DIR installed FOLDER
//   qor-provision-child LAUNCHER_DIR setup SETUP
// Exit code 0 when gamedata.bin is in place at the end, else 1.
#include <windows.h>

#include <string>

#include "config/launcher_paths.h"
#include "logging/log_sink.h"
#include "gamedata/game_data_win32.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 2;
    log_sink_init();
    launcher_config config;
    config.device_arch = L"x86_64";
    launcher_paths paths;
    paths.launcher_dir = argv[1];
    derive_paths(config, &paths);
    game_data_source source;
    (std::wstring(argv[2]) == L"installed" ? source.installed_app : source.installer) = argv[3];
    return provision_game_data(paths, source, launch_reporter{}) ? 0 : 1;
}
