#pragma once
// COM for the few moments the launcher needs it (screen-reader annotations,
// the folder picker, showing a report in Explorer). ole32 is looked up in
// System32 on first use rather than imported: an import loads it, and all it
// loads, before the window can open, at every start. Where ole32 cannot be
// found each call fails as COM itself would.
#include <windows.h>
#include <objbase.h>

HRESULT com_initialize(DWORD flags);  // CoInitializeEx
void com_uninitialize();              // CoUninitialize, after a com_initialize that succeeded
HRESULT ole_initialize();             // OleInitialize
void ole_uninitialize();              // OleUninitialize, after an ole_initialize that succeeded
HRESULT com_create_instance(REFCLSID type, REFIID interface_id, void** created);  // in-process servers only
void com_task_mem_free(void* memory);
