#include "gamedata/game_data_rules.h"

#include "logging/command_line.h"
#include "common/text.h"

std::wstring innoextract_arguments(std::wstring_view setup_path, std::wstring_view extraction_folder) {
    // -e -t: extract and check every checksum, failing on a mismatch
    // (extraction alone only warns); -n: a setup this innoextract does not
    // know fails at once instead of unpacking garbage; no colours or
    // progress bar in a pipe.
    std::wstring arguments = L"-e -t -n --color=0 --progress=0 -d";
    append_argument(&arguments, extraction_folder);
    append_argument(&arguments, setup_path);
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
