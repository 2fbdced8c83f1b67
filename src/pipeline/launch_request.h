#pragma once
// Everything one launch needs, taken on the window's thread when Launch is
// pressed. The worker owns it from then on and never reads a control.
#include <memory>
#include <vector>

#include "config/launcher_state.h"
#include "gamedata/game_data_source.h"
#include "pipeline/job_thread_win32.h"
#include "logging/launch_report_win32.h"

struct launch_request {
    launcher_config config;        // system_resolution as the list showed it
    launcher_paths paths;
    env_spec_list env;             // each row's value as the panel showed it
    ini_document document;         // the settings with those values stored: written first
    std::vector<bool> env_stored;  // per row: whether its value went into document
    game_data_source source;
    launch_reporter reporter;      // the window told of the launch's progress and end
    std::shared_ptr<const job_stop> stop;  // null: the launch cannot be stopped
    // Only the game data's repair (source.repair), no game: the player asked
    // for it after a verification.
    bool repair_only = false;
};

// A request for a launch of launcher as it stands (the rows already read into
// it), with its settings stored into the request's copy of the document: the
// one place a launch stores them. The window keeps its own reference to stop,
// so it never reads a request it has handed over.
std::unique_ptr<launch_request> make_launch_request(const launcher_state& launcher, game_data_source source,
                                                    std::shared_ptr<const job_stop> stop, launch_reporter reporter);
