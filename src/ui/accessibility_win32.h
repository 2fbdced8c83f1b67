#pragma once
// What screen readers read beyond a control's own text: names, descriptions
// and live regions, set as annotations through the system's annotation
// service so that the controls and their layout stay as they are.
//
// For the window's own thread. The service is started on first use; where it
// is missing the calls return false and change nothing, and the controls keep
// what their own texts and labels give.
#include <windows.h>

bool set_accessible_name(HWND control, const wchar_t* name);
bool set_accessible_description(HWND control, const wchar_t* description);

// A polite live region: screen readers read its new text when
// announce_live_region is called, without taking the focus away.
bool make_polite_live_region(HWND control);
void announce_live_region(HWND control);

// Annotations outlive their controls in the service; a window clears those of
// itself and its children while it is being destroyed.
void clear_accessible_annotations(HWND window);

// After the last window: releases the service and the thread's COM.
void end_accessibility();
