#pragma once
// Reading the settings file at start-up and writing it back.
#include <string>

#include "config/ini_document.h"

// Reads and decodes the whole file into the empty document; on failure the
// document stays empty.
bool ini_load_file(const std::wstring& path, ini_document* document);
// Replaces the file in one step, so a failure leaves the old settings whole
// (a file that cannot be replaced is written in place, with a WARNING); a
// read-only file is left alone with a WARNING naming it. Logs why it failed.
bool ini_save(const ini_document& document, const std::wstring& path);
// A whole copy of the settings that a save written in place left beside
// the file (a power cut or a crash before its flush, so the file itself may
// be cut): named in one WARNING, for the player to judge. The launcher
// neither uses nor removes it.
void warn_of_leftover_settings_copy(const std::wstring& path);
