#pragma once
// A setup judged from its headers before anything is unpacked: innoextract
// lists its languages and files in milliseconds (the headers sit in the
// .exe, so no part is read), and a setup that holds no gamedata.bin is
// refused at once instead of after minutes of unpacking.
#include <windows.h>

#include <string>
#include <string_view>

#include "config/launcher_paths.h"
#include "gamedata/game_data_source.h"
#include "gamedata/setup_listing.h"
#include "logging/child_process_win32.h"

// The setup's size and last write time now; false when they cannot be read.
bool stamp_setup(const std::wstring& setup_path, setup_stamp* stamp);

// innoextract's listing of the setup's headers, its languages and files (the
// one listing the search judges a setup by and a launch reads): *listing
// gets the setup's stamp from just before the run and innoextract's text.
// The stamp stays empty when it cannot be read: such a text is never reused.
tool_result list_setup_headers(const launcher_paths& paths, const std::wstring& setup_path, HANDLE stop,
                               setup_listing_text* listing);

// wanted: the language asked for (data_language in [launcher], or the one a
// repair's record names); the window's language when empty. False with
// *refusal, the sentence of the ERROR line, when innoextract cannot read the
// setup or the setup lacks gamedata.bin; false with it empty after a stop.
// *fault_text (when given): innoextract's own text of a fault, for the log.
// searched (when given): the search's listing of this setup, read instead of
// listing it again while the setup's stamp is unchanged.
bool read_setup_headers(const launcher_paths& paths, const std::wstring& setup_path, std::wstring_view wanted,
                        HANDLE stop, setup_headers* headers, std::wstring* refusal,
                        std::wstring* fault_text = nullptr, const setup_listing_text* searched = nullptr);

// Before the free-space guard of a launch from a chosen setup: its headers
// (source->headers, in source->data_language; from source->searched_listing
// while the setup is as the search listed it) and whether the merge will
// copy (source->merge_copies). Nothing for a repair or another source, and
// nothing when innoextract cannot read them: the extraction then says why.
void read_chosen_setup_headers(const launcher_paths& paths, game_data_source* source);

// innoextract's own version ("1.9"), for a sentence that tells the player it
// is too old; empty when it cannot be asked.
std::wstring innoextract_version(const launcher_paths& paths, HANDLE stop);
