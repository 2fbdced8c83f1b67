/*
 * Copies the launcher's state into a new request and stores the settings in that copy, leaving the
 * launcher's own document unchanged.
 */
#include "pipeline/launch_request.h"

#include "config/settings_store.h"

#include <utility>

std::unique_ptr<launch_request> make_launch_request(const launcher_state& launcher, game_data_source source,
                                                    std::shared_ptr<const job_stop> stop, launch_reporter reporter) {
    auto request = std::make_unique<launch_request>();
    request->config = launcher.config;
    request->paths = launcher.paths;
    request->env = launcher.env;
    request->document = launcher.document;
    // Has to follow the copies above: it works from the request's env and config, and assigning
    // document afterwards would discard the stored values.
    request->env_stored = store_settings(request->env, request->config, &request->document);
    request->source = std::move(source);
    request->reporter = std::move(reporter);
    request->stop = std::move(stop);
    return request;
}
