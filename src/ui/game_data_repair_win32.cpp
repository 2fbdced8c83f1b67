#include "ui/game_data_repair_win32.h"

#include "gamedata/game_data_check_win32.h"
#include "gamedata/repair_plan_win32.h"
#include "gamedata/source_search_win32.h"
#include "common/product_caption.h"
#include "lang/ui_text.h"
#include "logging/log_sink.h"
#include "ui/source_dialog_win32.h"

namespace {

// A recorded installed copy is taken without a question only when the
// player chose it in this session or a store's own record names it as the
// game: a record names whatever folder an earlier copy came from, and that
// folder may since hold anything.
bool source_may_repair(HWND owner, const game_data_source& source) {
    const std::wstring& folder = source.installed_app;
    if (folder.empty() || chosen_in_this_session(folder) || store_record_names_game(folder)) return true;
    const std::wstring question = ui_format(text_id::main_ask_repair_unnamed_source, {folder});
    if (MessageBoxW(owner, question.c_str(), launcher_caption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        log_line(L"Repairing from " + folder + L", which no store names as the game: the player agreed.");
        return true;
    }
    log_line(L"Not repairing from " + folder + L": no store names it as the game and the player said no.");
    return false;
}

}  // namespace

bool plan_game_data_repair(HWND owner, const launcher_state& launcher, const std::vector<std::wstring>& damaged,
                           game_data_source* source) {
    switch (plan_repair_from_record(launcher.paths, damaged, source)) {
    case repair_plan::planned:
        return source_may_repair(owner, *source);
    case repair_plan::no_record:
        return false;
    case repair_plan::source_gone:
        break;
    }
    // The question fills a fresh source; the repair's list and bytes stay.
    game_data_source chosen;
    if (!ask_game_data_source(owner, &chosen)) return false;
    source->installer = std::move(chosen.installer);
    source->installed_app = std::move(chosen.installed_app);
    return true;
}

void check_game_data_before_launch(HWND owner, const launcher_state& launcher, game_data_source* source) {
    *source = game_data_source{};
    const std::vector<std::wstring> damaged = damaged_before_launch(launcher.paths);
    if (damaged.empty() || plan_game_data_repair(owner, launcher, damaged, source)) return;
    // The check helps and never locks the player out: without a source the
    // game starts on the data as it is, and the line says what repairs it.
    *source = game_data_source{};
    log_line(unrepaired_files_line(damaged));
}
