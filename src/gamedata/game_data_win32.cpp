#include "gamedata/game_data_win32.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/file_calls_win32.h"
#include "common/file_io_win32.h"
#include "common/final_path_win32.h"
#include "common/path_rules.h"
#include "common/scope_guard.h"
#include "common/stop_event_win32.h"
#include "common/folder_walk_win32.h"
#include "common/text.h"
#include "common/file_stamp_win32.h"
#include "logging/child_process_win32.h"
#include "logging/log_sink.h"
#include "gamedata/extraction_digests_win32.h"
#include "gamedata/file_hash_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/tree_move_win32.h"
#include "gamedata/game_data_rules.h"
#include "gamedata/innoextract_outcome.h"
#include "gamedata/setup_headers_win32.h"
#include "gamedata/tree_copy_win32.h"
#include "gamedata/tree_merge_win32.h"
#include "gamedata/tree_removal_win32.h"

namespace {

// A folder, and not a link to one: nothing is merged from outside the extraction.
bool is_real_folder(const std::wstring& path) {
    const DWORD a = file_attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The first setup of this game that the gamefiles folder lists, if any.
bool find_setup_in_gamefiles(const launcher_paths& paths, std::wstring* setup_path) {
    std::wstring pattern;
    path_join(&pattern, paths.gamefiles_path, setup_of_this_game_pattern);
    folder_listing listing;
    if (!open_listing(pattern, &listing)) return false;
    while (next_listed(&listing)) {
        // The pattern also matches a short (8.3) name; the rule decides by the long one.
        if (!(listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && is_setup_of_this_game(listing.entry.cFileName)) {
            path_join(setup_path, paths.gamefiles_path, listing.entry.cFileName);
            return true;
        }
    }
    return false;
}

// What a provisioning or repair puts in the record, as each file is dealt with.
struct record_builder {
    const launcher_paths& paths;
    game_data_record record;
    extraction_digests* early = nullptr;  // a setup's digests taken while it unpacked (null: none)
    void add(const std::wstring& destination, std::uint64_t bytes, const sha256_bytes& digest) {
        record_file file;
        if (!recordable_path(paths, destination, &file.path)) return;
        file.size = bytes;
        file.digest = digest;
        for (record_file& known : record.files) {
            if (str_equal_nocase(known.path, file.path)) {
                known = std::move(file);
                return;
            }
        }
        record.files.push_back(std::move(file));
    }
};

// Part files that a killed run left: never data, and in the way of nothing.
void remove_part_files(const std::wstring& folder) {
    struct no_extra {};
    folder_walk<no_extra> walk;
    if (!walk_enter(&walk, cut_text(folder, path_capacity))) return;
    std::wstring inner;
    for (walk_step step = walk_next(&walk); step != walk_step::end; step = walk_next(&walk)) {
        const walk_level<no_extra>& level = walk.levels.back();
        const WIN32_FIND_DATAW& entry = level.listing.entry;
        if (!path_join(&inner, level.path, entry.cFileName)) continue;
        const std::wstring_view name = entry.cFileName;
        if (step == walk_step::folder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            walk_enter(&walk, inner);
        } else if (step == walk_step::file && is_part_file_name(name)) {
            set_file_attributes(inner, FILE_ATTRIBUTE_NORMAL);
            delete_file(inner);
        }
    }
}

void remove_leftover_parts(const launcher_paths& paths) {
    remove_part_files(paths.gamefiles_path);
    std::wstring probe;
    path_join(&probe, paths.assets_path, L"x");
    // The assets folder lies elsewhere only when the settings put it there
    // (a sibling such as gamefiles2 included).
    if (below_folder(probe, paths.gamefiles_path) == 0) remove_part_files(paths.assets_path);
}

// The dialog files copied again are not converted yet. The old record
// stays until the new one replaces it: a provisioning that fails part way
// leaves the files it did not reach described as they were.
void forget_earlier_provisioning(const launcher_paths& paths) {
    if (!paths.convert_marker_path.empty()) delete_file(paths.convert_marker_path);
    remove_leftover_parts(paths);
}

void log_copy_failure(const tree_copy_failure& failure) {
    if (failure.stopped) return;
    if (failure.system_error) {
        SetLastError(failure.error);
        log_last_error(failure.step);
    } else {
        log_line(failure.step);
    }
}

// An installed copy that is the assets folder, holds it or lies inside it
// would be copied onto itself: the sentence that refuses it, else empty.
// Final paths, so no spelling, short name or link hides the overlap.
std::wstring overlap_with_assets(const launcher_paths& paths, const std::wstring& installed_app) {
    std::wstring source;
    std::wstring assets;
    if (!final_path_of(installed_app, &source) || !final_path_of(paths.assets_path, &assets)) return {};
    const wchar_t* why = same_path(source, assets)               ? L"is the launcher's own game folder"
                         : below_folder(assets, source) != 0 ? L"holds the launcher's own game folder"
                         : below_folder(source, assets) != 0 ? L"lies inside the launcher's own game folder"
                                                              : nullptr;
    if (!why) return {};
    return L"ERROR: the installed copy " + installed_app + L" " + why +
           L", so its files cannot be copied from there: choose the game folder of another installation.";
}

// A file the copy or the merge kept (it was already in place) is recorded
// with the source's hash, not its own, so a kept file that differs (cut,
// zeroed, or the player's edit) is named now and by every Verify, which
// offers the source's file in its place.
struct kept_file {
    std::wstring destination;
    std::wstring setup_file;  // the source's file that was not put in its place
    bool hashed = false;      // in_place holds the kept file's figures already
    file_hash in_place;
};

// source_words: whose files they are ("the setup's", "the installed copy's").
bool record_kept_files(const std::vector<kept_file>& kept, std::wstring_view source_words, HANDLE stop,
                       record_builder* builder) {
    std::vector<char> buffer;
    std::wstring relative;
    std::vector<std::wstring> differing;
    for (const kept_file& file : kept) {
        if (!recordable_path(builder->paths, file.destination, &relative)) continue;
        file_hash from_setup;
        if (!hash_file(file.setup_file, stop, &buffer, &from_setup)) {
            if (GetLastError() != ERROR_CANCELLED) log_last_error(L"Could not read " + file.setup_file);
            return false;
        }
        file_hash in_place = file.in_place;
        const bool read = file.hashed || hash_file(file.destination, stop, &buffer, &in_place);
        if (!read && GetLastError() == ERROR_CANCELLED) return false;
        if (!read || in_place.bytes != from_setup.bytes || in_place.digest != from_setup.digest) {
            differing.push_back(relative);
        }
        builder->add(file.destination, from_setup.bytes, from_setup.digest);
    }
    if (differing.empty()) return true;
    const bool one = differing.size() == 1;
    log_line(L"WARNING: " + std::to_wstring(differing.size()) +
             (one ? L" file already in the game folder differs" : L" files already in the game folder differ") +
             L" from " + std::wstring(source_words) + L" and " + (one ? L"was" : L"were") + L" kept: " + first_files(differing, 3) +
             L". \"Verify game data\" offers to replace them.");
    return true;
}

// gamedata.bin last: its part file is written and hashed, the record that
// lists it is saved, and only then is it renamed into place.
bool place_data_file_last(const held_back_file& data, tree_copy_policy policy, record_builder* builder,
                          tree_copy_failure* failure) {
    bool saved = true;
    const auto check = std::move(policy.before_rename);
    policy.before_rename = [&](const copied_file& file) {
        if (check && !check(file)) return false;
        builder->add(file.destination, file.bytes, file.digest);
        saved = save_game_data_record(builder->paths, builder->record);
        return saved;
    };
    policy.on_file_done = {};
    return copy_file_into_place(data, policy, failure) && saved;
}

bool copy_installed_game(const launcher_paths& paths, const game_data_source& source, const launch_reporter& reporter,
                         HANDLE stop) {
    const std::wstring& installed_app = source.installed_app;
    log_line(L"Copying files from installed game directory...");
    std::wstring source_data;
    path_join(&source_data, installed_app, L"gamedata.bin");
    if (!is_file(source_data)) {
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    if (const std::wstring refused = overlap_with_assets(paths, installed_app); !refused.empty()) {
        log_line(refused);
        return false;
    }
    if (!paths.assets_path.empty()) make_dirs(paths.assets_path);
    // One walk first (the free-space guard has usually made it already), so
    // the player sees how far the copy has come of how much.
    report_phase(reporter, launch_phase::copying_game_data);
    const std::uint64_t total = source.total_bytes ? source.total_bytes : size_of_tree(installed_app).bytes;
    progress_pacer pacer;
    std::uint64_t done = 0;
    report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, 0, total});
    record_builder builder{paths, {record_source_kind::installed, installed_app, {}, {}}};
    // What is already in the assets folder stays, as a setup's merge keeps
    // it: the player's qor.cfg, edits, files the source does not have. A
    // folder link in the copy is entered only while it stays inside it.
    tree_copy_policy policy{.existing = existing_entries::keep,
                            .links = folder_links::inside_source,
                            .refuse_linked_source = false,
                            .left_out = {},
                            .stop = stop,
                            .hash = true,
                            .held_back = paths.gamedata_path,
                            .on_file_done = {},
                            .before_rename = {}};
    std::vector<kept_file> kept;
    policy.on_file_done = [&](const copied_file& file) {
        if (file.kept) {
            kept.push_back({file.destination, std::wstring(file.kept_instead), file.hashed, {file.bytes, file.digest}});
        } else {
            builder.add(file.destination, file.bytes, file.digest);
        }
        done += file.bytes;
        report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, done, total});
    };
    tree_copy_failure failure;
    std::optional<held_back_file> data;
    const bool copied = copy_folder_tree(installed_app, paths.assets_path, policy, &failure, &data);
    if (copied && !record_kept_files(kept, L"the installed copy's", stop, &builder)) {
        if (!stop_requested(stop)) log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    if (!copied || (data && !place_data_file_last(*data, policy, &builder, &failure))) {
        if (stop_requested(stop)) return false;
        log_copy_failure(failure);
        log_line(L"ERROR: failed to copy files from installed game directory.");
        return false;
    }
    report_progress(reporter, &pacer, launch_progress{launch_phase::copying_game_data, done + (data ? data->bytes : 0), total}, true);
    if (!is_file(paths.gamedata_path)) {
        log_line(L"ERROR: copied files but gamedata.bin is still missing.");
        return false;
    }
    log_line(L"Installed files copied successfully.");
    return true;
}

// A file the merge moved: where it is now, where innoextract wrote it, its size.
struct moved_file {
    std::wstring destination;
    std::wstring unpacked;
    std::uint64_t bytes = 0;
};

// The moved files' digests: those taken while innoextract ran, and the rest
// (the last file, and any it wrote again) read once each right after the
// renames (the extraction has just written them, so they come from the
// cache), on every core. The record lists them in the merge's order.
bool hash_moved_files(const std::vector<moved_file>& moved, HANDLE stop, record_builder* builder) {
    std::vector<const moved_file*> recorded;
    std::wstring relative;
    for (const moved_file& file : moved) {
        if (recordable_path(builder->paths, file.destination, &relative)) recorded.push_back(&file);
    }
    std::vector<hashed_file> hashes(recorded.size());
    std::vector<std::wstring> unread;
    std::vector<std::size_t> unread_at;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        hashes[i].read = early_digest_of(builder->early, recorded[i]->unpacked, recorded[i]->bytes, &hashes[i].hash);
        if (!hashes[i].read) {
            unread.push_back(recorded[i]->destination);
            unread_at.push_back(i);
        }
    }
    std::vector<hashed_file> read;
    hash_files(unread, stop, true, &read);
    for (std::size_t j = 0; j < unread.size(); ++j) hashes[unread_at[j]] = read[j];
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        const hashed_file& hash = hashes[i];
        if (!hash.read) {
            if (hash.error != ERROR_CANCELLED) {
                SetLastError(hash.error);
                log_last_error(L"Could not read " + recorded[i]->destination);
            }
            return false;
        }
        builder->add(recorded[i]->destination, hash.hash.bytes, hash.hash.digest);
    }
    return true;
}

// The record's entry for a recorded path, if it has one.
std::optional<record_file> recorded_entry(const game_data_record& record, const std::wstring& relative) {
    for (const record_file& file : record.files) {
        if (str_equal_nocase(file.path, relative)) return file;
    }
    return std::nullopt;
}

// Whether a repair's source still has a file as the record has it: by its
// size before a byte is taken (digest null), by size and digest once read.
// A file the record does not list has nothing to differ from.
bool as_recorded(const std::optional<record_file>& recorded, std::uint64_t bytes, const sha256_bytes* digest) {
    return !recorded || (bytes == recorded->size && (!digest || *digest == recorded->digest));
}

// The one WARNING for a repair's files that the source no longer has as
// recorded (another version, or cut or damaged there). source_words: "the
// installed copy", "the setup".
std::wstring source_changed_line(std::wstring_view source_words, const std::wstring& source,
                                 const std::vector<std::wstring>& changed) {
    const bool one = changed.size() == 1;
    return L"WARNING: " + std::wstring(source_words) + L" " + source + L" no longer has " +
           (one ? std::wstring(L"this file") : std::to_wstring(changed.size()) + L" files") +
           L" as the game data record has " + (one ? L"it" : L"them") + L", so " + (one ? L"it was" : L"they were") +
           L" not taken: " + first_files(changed, 3) + L".";
}

// Moves gamedata.bin from the scratch folder into place once the record
// that lists it is saved.
// known: its figures when the repair's check has read it already (null: not).
bool commit_data_file(const held_back_file& data, bool replace, HANDLE stop, record_builder* builder,
                      const file_hash* known) {
    std::vector<char> buffer;
    file_hash hash = known ? *known : file_hash{};
    if (!known && !early_digest_of(builder->early, data.source, data.bytes, &hash) &&
        !hash_file(data.source, stop, &buffer, &hash)) {
        if (GetLastError() != ERROR_CANCELLED) log_last_error(L"Could not read " + data.source);
        return false;
    }
    builder->add(data.destination, hash.bytes, hash.digest);
    if (!save_game_data_record(builder->paths, builder->record)) return false;
    if (!flush_file(data.source)) {
        log_last_error(L"Could not flush " + data.source);
        return false;
    }
    if (move_file(data.source, data.destination, MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0))) {
        return true;
    }
    if (GetLastError() != ERROR_NOT_SAME_DEVICE) {
        log_last_error(L"Could not move " + data.source + L" to " + data.destination);
        return false;
    }
    tree_copy_policy copy;
    copy.existing = replace ? existing_entries::replace : existing_entries::keep;
    copy.stop = stop;
    tree_copy_failure failure;
    if (copy_file_into_place(data, copy, &failure)) return true;
    log_copy_failure(failure);
    return false;
}

// Puts the unpacked files into place without replacing any file that is
// already there (a player's own edits stay), each by a rename; a repair
// takes only the files it lists and replaces them. gamedata.bin goes last,
// after the record.
bool merge_extraction(const launcher_paths& paths, const std::wstring& extraction_folder,
                      const std::vector<std::wstring>* repair, HANDLE stop, record_builder* builder) {
    std::wstring top_data;
    std::wstring app_folder;
    std::wstring game_folder;
    path_join(&top_data, extraction_folder, L"gamedata.bin");
    path_join(&app_folder, extraction_folder, extraction_app_name);
    path_join(&game_folder, extraction_folder, extraction_game_name);
    const merge_plan plan =
        choose_merge(is_file(top_data), is_real_folder(app_folder), is_file(app_folder + L"\\gamedata.bin"),
                     is_file(game_folder + L"\\gamedata.bin"));
    make_dirs(paths.assets_path);
    const std::wstring& destination = paths.assets_path;
    // The folder whose contents are the game's files (a link there is refused by the move).
    std::wstring source = extraction_folder;
    if (!plan.data_folder.empty()) path_join(&source, extraction_folder, plan.data_folder);

    std::vector<moved_file> moved;
    std::vector<kept_file> kept;
    // The folder the move at hand takes its files from: a moved file's place
    // below it is its place below the assets folder.
    const std::wstring* moving_from = &source;
    tree_move_options options;
    options.left_out = plan.leave_out_app ? extraction_app_name : std::wstring_view();
    if (plan.leave_out_setup_files) options.left_out_top = setup_own_entry;
    options.held_back = paths.gamedata_path;
    options.only = repair;
    options.stop = stop;
    // A repair takes a file only while the setup still has it as recorded:
    // its size first, then its digest, which the record then takes as it is
    // (each repaired file is read once).
    std::vector<std::wstring> changed;
    const auto tell_changed = make_scope_guard([&] {
        if (!changed.empty()) log_line(source_changed_line(L"the setup", builder->record.source, changed));
    });
    bool unreadable = false;
    std::vector<char> buffer;
    std::wstring checked_path;
    file_hash checked;
    std::optional<file_hash> data_checked;
    if (repair) {
        options.take = [&](const std::wstring& from, const std::wstring& to, std::uint64_t bytes) {
            std::wstring relative;
            if (unreadable) return false;
            if (!recordable_path(paths, to, &relative)) return true;
            const std::optional<record_file> recorded = recorded_entry(builder->record, relative);
            if (as_recorded(recorded, bytes, nullptr)) {
                if (!hash_file(from, stop, &buffer, &checked)) {
                    if (GetLastError() != ERROR_CANCELLED) log_last_error(L"Could not read " + from);
                    unreadable = true;
                    return false;
                }
                if (as_recorded(recorded, checked.bytes, &checked.digest)) {
                    checked_path = to;
                    if (same_path(to, paths.gamedata_path)) data_checked = checked;
                    return true;
                }
            }
            changed.push_back(relative);
            return false;
        };
    }
    options.on_file_done = [&](const copied_file& file) {
        if (file.kept) {
            kept.push_back({file.destination, std::wstring(file.kept_instead), false, {}});
        } else if (!checked_path.empty() && same_path(file.destination, checked_path)) {
            builder->add(file.destination, checked.bytes, checked.digest);
        } else {
            std::wstring unpacked;
            const std::size_t below = below_folder(file.destination, destination);
            if (below != 0) path_join(&unpacked, *moving_from, std::wstring_view(file.destination).substr(below + 1));
            moved.push_back({file.destination, std::move(unpacked), file.bytes});
        }
    };
    std::optional<held_back_file> data;
    tree_copy_failure failure;
    const bool data_needed = !repair || !is_file(paths.gamedata_path);
    const bool merged = move_tree_into(source, destination, options, &failure, &data);
    if (!merged || (data_needed && !data)) {
        if (stop_requested(stop)) return false;
        if (!merged) log_copy_failure(failure);
        log_line(L"ERROR: extracted game files could not be merged or gamedata.bin is still missing.");
        return false;
    }
    options.left_out = {};
    options.left_out_top = {};
    moving_from = &app_folder;
    if (plan.merge_app_contents && !move_tree_into(app_folder, destination, options, &failure, &data)) {
        if (stop_requested(stop)) return false;
        log_copy_failure(failure);
        log_line(L"ERROR: extracted app files could not be merged.");
        return false;
    }
    if (unreadable) return false;
    if (!hash_moved_files(moved, stop, builder) || !record_kept_files(kept, L"the setup's", stop, builder)) return false;
    if (data) return commit_data_file(*data, repair != nullptr, stop, builder, data_checked ? &*data_checked : nullptr);
    return save_game_data_record(paths, builder->record);
}

std::wstring assets_cfg_of(const launcher_paths& paths) {
    std::wstring cfg;
    path_join(&cfg, paths.assets_path, L"qor.cfg");
    return cfg;
}

// The configuration that came with the setup would stand in for the
// launcher's template; without it the template is copied in its place. A
// qor.cfg that was there before the merge is the player's (the merge never
// replaces a file) and stays.
void delete_setup_cfg(const launcher_paths& paths, bool players_own) {
    const std::wstring cfg = assets_cfg_of(paths);
    if (players_own || !is_file(cfg)) return;
    if (delete_file(cfg)) {
        log_line(L"Deleted gamefiles/app/qor.cfg after extraction.");
    } else {
        log_line(L"WARNING: failed to delete gamefiles/app/qor.cfg.");
    }
}

// The parts beside a setup as they are on disk, found in a second rather
// than after minutes of unpacking.
setup_parts parts_beside(const std::wstring& setup_path) {
    std::vector<std::wstring> names;
    folder_listing listing;
    if (open_listing(folder_part(setup_path) + L"*", &listing)) {
        while (next_listed(&listing)) {
            if (!(listing.entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(listing.entry.cFileName);
        }
    }
    return find_setup_parts(file_part(setup_path), names);
}

// innoextract opens parts only as "<exe's stem>-<n>.bin": a renamed
// download's setup and parts get those names as hard links in a scratch
// folder of their own, and the player's files keep theirs. *run_path: the
// setup innoextract is given. False after logging the sentence that says
// which file to rename where the volume has no hard links to give.
bool link_renamed_parts(const std::wstring& setup_path, const setup_parts& parts,
                        const std::wstring& links_folder, std::wstring* run_path) {
    const std::wstring setup_name(file_part(setup_path));
    const std::wstring folder = folder_part(setup_path);
    make_dirs(links_folder);
    path_join(run_path, links_folder, setup_name);
    bool linked = create_hard_link(*run_path, setup_path);
    DWORD error = linked ? ERROR_SUCCESS : GetLastError();
    std::size_t failed = 0;
    for (std::size_t i = 0; linked && i < parts.files.size(); ++i) {
        std::wstring link;
        path_join(&link, links_folder, innoextract_part_name(setup_name, i + 1));
        linked = create_hard_link(link, folder + parts.files[i]);
        if (!linked) {
            error = GetLastError();
            failed = i;
        }
    }
    if (linked) {
        log_line(L"The parts of " + setup_name + L" carry another name; innoextract gets them as links in " +
                 links_folder + L".");
        return true;
    }
    SetLastError(error);
    log_last_error(L"Could not link the parts of " + setup_path + L" in " + links_folder);
    log_line(L"ERROR: " + rename_part_sentence(setup_name, parts.files[failed],
                                               innoextract_part_name(setup_name, failed + 1)));
    return false;
}

// Every file innoextract listed is in the scratch folder with its size.
std::wstring check_extracted_files(const std::wstring& extraction_folder, const setup_listing& listing) {
    return first_file_not_extracted(listing, [&](const std::wstring& listed, std::uint64_t* size) {
        std::wstring native = listed;
        for (wchar_t& c : native) c = c == L'/' ? L'\\' : c;
        std::wstring path;
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!path_join(&path, extraction_folder, native) || !file_attributes_ex(path, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return false;
        }
        *size = size_in_bytes(data);
        return true;
    });
}

// known: the headers the free-space guard read (null: none); wanted: the
// language asked for, data_language or the one a repaired record names.
bool extract_setup(const launcher_paths& paths, const std::wstring& setup_path, const launch_reporter& reporter,
                   HANDLE stop, record_builder* builder, const setup_headers* known, std::wstring_view wanted,
                   const std::vector<std::wstring>* repair = nullptr) {
    log_line(L"Running innoextract...");
    if (!is_file(paths.innoextract_path)) {
        log_line(L"ERROR: innoextract missing.");
        return false;
    }
    std::wstring extraction_folder;
    path_join(&extraction_folder, paths.gamefiles_path, extraction_folder_name);
    std::wstring links_folder;
    path_join(&links_folder, paths.gamefiles_path, setup_links_folder_name);
    // What an earlier run left there (a failed extraction is kept to show
    // what was unpacked) must not decide this run's layout. What cannot be
    // removed (a file held open, a link Wine cannot name) stays, and the
    // merge then says which file it could not take.
    if (!remove_folder_tree(extraction_folder)) {
        log_line(L"WARNING: could not empty the extraction folder " + extraction_folder + L".");
    }
    remove_folder_tree(links_folder);
    const setup_parts parts = parts_beside(setup_path);
    if (!parts.missing.empty()) {
        log_line(L"ERROR: " + extraction_sentence({extraction_fault::missing_part, parts.missing},
                                                  file_part(setup_path), {}, 0));
        return false;
    }
    // The setup judged from its headers before anything is written.
    setup_headers read;
    const setup_headers* headers = known;
    if (!headers || !same_path(headers->setup_path, setup_path) || headers->wanted != wanted) {
        std::wstring refusal;
        std::wstring fault_text;
        if (!read_setup_headers(paths, setup_path, wanted, stop, &read, &refusal, &fault_text)) {
            if (!fault_text.empty()) log_append(fault_text);
            if (!refusal.empty()) log_line(L"ERROR: " + refusal);
            return false;
        }
        headers = &read;
    }
    if (headers->language.setting_not_offered) {
        log_line(L"WARNING: the setup does not offer the game data language " + std::wstring(wanted) + L" (it offers " +
                 language_names(headers->languages) + L").");
    }
    if (const std::wstring line = data_language_line(*headers); !line.empty()) log_line(line);
    if (!headers->listed) {
        log_line(L"WARNING: innoextract's listing of " + setup_path +
                 L" could not be read; the setup is unpacked without checking its files against it.");
    }
    builder->record.language = headers->language.name;
    const auto remove_links = make_scope_guard([&] { remove_folder_tree(links_folder); });
    std::wstring run_path = setup_path;
    if (parts.renamed && !link_renamed_parts(setup_path, parts, links_folder, &run_path)) return false;
    report_phase(reporter, launch_phase::extracting);
    // How far innoextract has come, from the scratch folder while it runs:
    // bytes of the listing's total, or files when there is no listing.
    const std::uint64_t total = headers->listed ? headers->listing.total_bytes : 0;
    progress_pacer pacer;
    const auto count_extracted = [&] {
        if (!reporter.window) return;
        const tree_size unpacked = size_of_tree(extraction_folder);
        const launch_progress progress{launch_phase::extracting, total ? unpacked.bytes : unpacked.files, total};
        report_progress(reporter, &pacer, progress);
    };
    // The files innoextract has finished are hashed while it unpacks the rest.
    extraction_digests early;
    start_extraction_digests(&early, extraction_folder);
    const auto forget_early = make_scope_guard([&] { builder->early = nullptr; });
    // The output is read whole: innoextract exits 0 after some faults, and
    // only its text tells them.
    std::wstring output;
    const tool_result result =
        run_tool_until(paths.innoextract_path, innoextract_arguments(run_path, extraction_folder, headers->language.name),
                       paths.gamefiles_path, stop, count_extracted, &output, command_line_capacity,
                       [&](std::wstring_view piece, bool ended) { read_extraction_output(&early, piece, ended); });
    log_append(output);
    if (result.stopped) {
        // A stopped extraction is half done: nothing of it is worth keeping.
        drop_extraction_digests(&early);
        remove_folder_tree(extraction_folder);
        return false;
    }
    if (!result.started) {
        log_line(L"ERROR: innoextract failed.");
        return false;
    }
    const extraction_verdict verdict = judge_innoextract(result.exit_code, output);
    if (verdict.fault != extraction_fault::none) {
        // Nothing of a failed extraction is put in place or kept as data.
        drop_extraction_digests(&early);
        remove_folder_tree(extraction_folder);
        const std::wstring version = names_version(verdict.fault) ? innoextract_version(paths, stop) : std::wstring();
        log_line(L"ERROR: " + extraction_sentence(verdict, file_part(setup_path), version, result.exit_code));
        return false;
    }
    finish_extraction_digests(&early);
    builder->early = &early;
    // innoextract may name a file it did not write (a path too long for it)
    // and still exit 0: what it listed must be there as listed.
    if (headers->listed) {
        if (const std::wstring missing = check_extracted_files(extraction_folder, headers->listing); !missing.empty()) {
            remove_folder_tree(extraction_folder);
            log_line(L"ERROR: " + missing);
            return false;
        }
    }
    const bool players_cfg = is_file(assets_cfg_of(paths));
    // After a failure the scratch folder stays, to show what was unpacked.
    if (!merge_extraction(paths, extraction_folder, repair, stop, builder)) {
        if (stop_requested(stop)) remove_folder_tree(extraction_folder);
        return false;
    }
    // A leftover harms nothing (the next extraction empties it first), but
    // the player should know where the space went.
    if (!remove_folder_tree(extraction_folder)) {
        log_line(L"WARNING: could not remove the extraction folder " + extraction_folder + L".");
    }
    log_line(L"innoextract succeeded.");
    delete_setup_cfg(paths, players_cfg);
    if (early.taken > 0) {
        log_line(L"Hashed " + std::to_wstring(early.taken) + (early.taken == 1 ? L" file" : L" files") +
                 L" while innoextract ran.");
    }
    return true;
}

// Takes the listed files again from the source the request names, replacing
// what is there; gamedata.bin, when listed, last. The record is updated with
// what the source holds now.
bool repair_game_data(const launcher_paths& paths, const game_data_source& source, const launch_reporter& reporter,
                      HANDLE stop) {
    report_phase(reporter, launch_phase::repairing_game_data);
    log_line(L"Repairing " + std::to_wstring(source.repair.size()) + L" game data files...");
    remove_leftover_parts(paths);
    record_builder builder{paths, {}};
    if (load_game_data_record(paths, &builder.record) != record_state::valid) builder.record = {};
    std::vector<std::wstring> wanted;
    for (const std::wstring& relative : source.repair) wanted.push_back(recorded_file_path(paths, relative));
    // Repaired dialog files are the setup's own again, not yet converted;
    // a repair of other files leaves the conversion as it was.
    const bool dialog_repaired = std::any_of(wanted.begin(), wanted.end(), [&](const std::wstring& path) {
        return below_folder(path, paths.dialog_path) != 0;
    });
    if (dialog_repaired && !paths.convert_marker_path.empty()) delete_file(paths.convert_marker_path);
    bool repaired = false;
    if (const std::wstring refused = overlap_with_assets(paths, source.installed_app);
        !source.installed_app.empty() && !refused.empty()) {
        log_line(refused);
    } else if (!source.installed_app.empty()) {
        builder.record.kind = record_source_kind::installed;
        builder.record.source = source.installed_app;
        tree_copy_policy policy;
        policy.existing = existing_entries::replace;
        policy.stop = stop;
        policy.hash = true;
        policy.on_file_done = [&](const copied_file& file) { builder.add(file.destination, file.bytes, file.digest); };
        std::optional<held_back_file> data;
        std::optional<record_file> data_recorded;
        std::wstring data_relative;
        tree_copy_failure failure;
        // The source's files that are no longer what the record says: not
        // taken, their entries left as they were.
        std::vector<std::wstring> changed;
        std::optional<record_file> recorded;  // copies: the record grows as files are taken
        bool differs = false;
        policy.before_rename = [&](const copied_file& file) {
            differs = !as_recorded(recorded, file.bytes, &file.digest);
            return !differs;
        };
        // A file reached through a folder link that leads out of the source
        // is not the source's: it counts as not there as recorded.
        std::wstring source_final;
        final_path_of(source.installed_app, &source_final);
        repaired = true;
        for (std::size_t i = 0; i < wanted.size() && repaired; ++i) {
            const std::wstring native = with_backslashes(source.repair[i]);
            held_back_file file;
            path_join(&file.source, source.installed_app, native);
            file.destination = wanted[i];
            WIN32_FILE_ATTRIBUTE_DATA info{};
            if (!file_attributes_ex(file.source, &info)) {
                failure.error = GetLastError();
                failure.step = L"Could not open " + file.source;
                repaired = false;
                break;
            }
            file.stamp = stamp_of(info);
            std::wstring file_final;
            if (!source_final.empty() && final_path_of(file.source, &file_final) &&
                below_folder(file_final, source_final) == 0) {
                changed.push_back(source.repair[i]);
                continue;
            }
            recorded = recorded_entry(builder.record, source.repair[i]);
            // The size first: a cut source is told before a byte is copied.
            const std::uint64_t bytes = size_in_bytes(info);
            if (!as_recorded(recorded, bytes, nullptr)) {
                changed.push_back(source.repair[i]);
                continue;
            }
            ensure_parent_dir(file.destination);
            if (same_path(file.destination, paths.gamedata_path)) {
                data = file;
                data_recorded = recorded;
                data_relative = source.repair[i];
                continue;
            }
            differs = false;
            repaired = copy_file_into_place(file, policy, &failure);
            if (!repaired && differs) {
                changed.push_back(source.repair[i]);
                repaired = true;
            }
        }
        if (repaired && data) {
            recorded = data_recorded;
            differs = false;
            repaired = place_data_file_last(*data, policy, &builder, &failure);
            if (!repaired && differs) {
                changed.push_back(data_relative);
                repaired = true;
            }
        } else if (repaired) {
            repaired = save_game_data_record(paths, builder.record);
        }
        if (!repaired && !stop_requested(stop)) log_copy_failure(failure);
        if (!changed.empty()) log_line(source_changed_line(L"the installed copy", source.installed_app, changed));
    } else if (!source.installer.empty()) {
        // The language the record names, so a repair takes the files the record vouches for.
        const std::wstring language = builder.record.language.empty() ? source.data_language : builder.record.language;
        builder.record.kind = record_source_kind::setup;
        builder.record.source = source.installer;
        repaired = extract_setup(paths, cut_text(source.installer, path_capacity), reporter, stop, &builder, nullptr,
                                 language, &wanted);
    }
    if (!repaired) {
        if (!stop_requested(stop)) log_line(L"ERROR: the game data could not be repaired.");
        return false;
    }
    const std::vector<std::wstring> still = find_missing_or_cut(paths, builder.record);
    if (!still.empty() || !is_file(paths.gamedata_path)) {
        log_line(L"ERROR: the game data could not be repaired.");
        return false;
    }
    log_line(L"Game data repaired.");
    return true;
}

}  // namespace

bool provision_game_data(const launcher_paths& paths, const game_data_source& source,
                         const launch_reporter& reporter, HANDLE stop) {
    if (!source.repair.empty()) return repair_game_data(paths, source, reporter, stop);
    if (is_file(paths.gamedata_path)) {
        log_line(L"Game data present.");
        return true;
    }
    report_phase(reporter, launch_phase::preparing_game_data);
    log_line(L"Game data missing (gamedata.bin).");
    log_line(L"Please supply either a GOG setup or Installed files.");
    forget_earlier_provisioning(paths);
    if (!source.installed_app.empty()) return copy_installed_game(paths, source, reporter, stop);

    record_builder builder{paths, {record_source_kind::setup, {}, {}, {}}};
    std::wstring setup_path;
    if (!source.installer.empty()) {
        setup_path = cut_text(source.installer, path_capacity);
        log_line(L"Using GOG setup selected by the user.");
        builder.record.source = setup_path;
        return extract_setup(paths, setup_path, reporter, stop, &builder, source.headers.get(), source.data_language);
    }
    if (!find_setup_in_gamefiles(paths, &setup_path)) {
        log_line(L"No GOG setup available.");
        log_line(L"Please supply either a GOG setup or Installed files.");
        return false;
    }
    log_line(L"Found GOG setup in gamefiles.");
    builder.record.source = setup_path;
    return extract_setup(paths, setup_path, reporter, stop, &builder, nullptr, source.data_language);
}
