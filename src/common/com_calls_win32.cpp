/*
 * Each wrapper finds its function by name in ole32.dll and calls through the pointer. When the
 * lookup gives null, those returning HRESULT answer E_NOTIMPL and the others do nothing.
 */
#include "common/com_calls_win32.h"

#include <ole2.h>

#include "common/system_library_win32.h"

namespace {

// The type comes from decltype and the name from a string; nothing checks one against the other,
// so change both together.
template <typename function>
function ole32(const char* name) {
    return system_function<function>(L"ole32.dll", name);
}

}  // namespace

HRESULT com_initialize(DWORD flags) {
    const auto call = ole32<decltype(&CoInitializeEx)>("CoInitializeEx");
    return call ? call(nullptr, flags) : E_NOTIMPL;
}

void com_uninitialize() {
    if (const auto call = ole32<decltype(&CoUninitialize)>("CoUninitialize")) call();
}

HRESULT ole_initialize() {
    const auto call = ole32<decltype(&OleInitialize)>("OleInitialize");
    return call ? call(nullptr) : E_NOTIMPL;
}

void ole_uninitialize() {
    if (const auto call = ole32<decltype(&OleUninitialize)>("OleUninitialize")) call();
}

// Cleared first, so the caller finds null even when the lookup fails.
HRESULT com_create_instance(REFCLSID type, REFIID interface_id, void** created) {
    *created = nullptr;
    const auto call = ole32<decltype(&CoCreateInstance)>("CoCreateInstance");
    return call ? call(type, nullptr, CLSCTX_INPROC_SERVER, interface_id, created) : E_NOTIMPL;
}

void com_task_mem_free(void* memory) {
    if (!memory) return;
    if (const auto call = ole32<decltype(&CoTaskMemFree)>("CoTaskMemFree")) call(memory);
}
