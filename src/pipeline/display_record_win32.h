#pragma once
// The display record on disk (see display_record.h): written just before a
// launch switches the desktop, removed once the desktop is back, and found
// at the next start only when the launcher died in between.
#include <windows.h>

#include <string>

#include "pipeline/display_record.h"

// The record of a switch of device from replaced to switched_to.
display_record display_record_of(const std::wstring& device, const DEVMODEW& replaced, const DEVMODEW& switched_to);
// A mode for ChangeDisplaySettingsW: the record's values, with the fields
// that say which of them are set (a depth or rate of 0 is left to the system).
DEVMODEW display_mode_from_record(const display_record& record);

// Writes the mode a switch is about to replace, under a temporary name,
// flushed and renamed. False, with GetLastError kept and *failed_step
// naming the step, when it could not be written; nothing is logged.
bool write_display_record(const std::wstring& path, const display_record& record, std::wstring* failed_step);
// Deletes the record once its mode is back; a record that will not go is a
// warning (the next start would put back a mode that is already there).
void remove_display_record(const std::wstring& path);

enum class display_record_found { none, whole, damaged, unreadable };
// What lies at path: nothing (or no file), a whole record (in *record), a
// file that is not one, or a file that could not be read (GetLastError kept).
display_record_found read_display_record(const std::wstring& path, display_record* record);
