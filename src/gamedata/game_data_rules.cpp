#include "gamedata/game_data_rules.h"

#include "logging/command_line.h"
#include "common/text.h"

std::wstring innoextract_arguments(std::wstring_view setup_path, std::wstring_view extraction_folder) {
    std::wstring arguments = quote_argument(setup_path);
    arguments += L" -d";
    append_argument(&arguments, extraction_folder);
    return cut_text(arguments, command_line_capacity);
}

merge_plan choose_merge(bool gamedata_at_top, bool app_folder_at_top) {
    merge_plan plan;
    if (gamedata_at_top) {
        plan.into_assets = true;
        plan.leave_out_app = true;
        plan.merge_app_contents = app_folder_at_top;
    }
    return plan;
}
