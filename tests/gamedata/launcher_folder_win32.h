#pragma once
// The launcher folder the game data tests provision into.
#include <string>

#include "common/file_io_win32.h"
#include "config/launcher_paths.h"
#include "gamedata/game_data_source.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

// A launcher folder as the worker leaves it before this stage: the assets
// and dialog folders exist, innoextract is in utils.
struct launcher_folder {
    // A custom assets folder takes the dialog folder with it.
    explicit launcher_folder(const wchar_t* assets_dir = nullptr) {
        config.device_arch = L"x86_64";
        if (assets_dir) {
            config.assets_dir = assets_dir;
            config.dialog_dir = std::wstring(assets_dir) + L"\\Dialog";
        }
        paths.launcher_dir = dir.path();
        derive_paths(config, &paths);
        for (const std::wstring& folder : {paths.assets_path, paths.dialog_path, dir / L"utils"}) {
            if (!make_dirs(folder)) {
                const DWORD error = GetLastError();
                abort_with_system_error(L"make_dirs " + folder, error);
            }
        }
        const std::wstring innoextract = env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe";
        if (!CopyFileW(innoextract.c_str(), paths.innoextract_path.c_str(), FALSE)) {
            const DWORD error = GetLastError();
            abort_with_system_error(L"CopyFileW " + innoextract, error);
        }
    }
    std::wstring gamefiles(const wchar_t* relative) const { return paths.gamefiles_path + L"\\" + relative; }
    std::wstring assets(const std::wstring& relative) const { return paths.assets_path + L"\\" + relative; }
    std::wstring scratch() const { return gamefiles(L".qor-installer-extract"); }

    temp_dir dir;
    launcher_config config;
    launcher_paths paths;
    game_data_source source;
};
