/*
 * Attaches accessible names, descriptions and live settings to controls through the system's
 * annotation service. Each setter obtains the service through service(), which starts it once, and
 * records the control and property it annotated. clear_accessible_annotations uses that record to
 * take the annotations back, and end_accessibility gives up the service and COM. All of this
 * shares g_annotations without a lock, so the calls belong on one thread, with the clearing before
 * the end.
 */
#include "ui/accessibility_win32.h"

#include <initguid.h>
#include <oleacc.h>

#include <vector>

#include "common/com_calls_win32.h"

namespace {

// UI Automation's LiveSetting property, as MSAA annotations name it.
DEFINE_GUID(live_setting_property, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr LONG live_setting_polite = 1;

struct annotation {
    HWND control;
    GUID property;
};

struct annotation_service {
    IAccPropServices* service = nullptr;
    bool tried = false;
    bool com_started = false;
    std::vector<annotation> set;  // what clear_accessible_annotations must take back
};

annotation_service g_annotations;

// tried is set before the attempt, so a failed start is not repeated on every call; only
// end_accessibility resets it.
IAccPropServices* service() {
    if (g_annotations.tried) return g_annotations.service;
    g_annotations.tried = true;
    const HRESULT com = com_initialize(COINIT_APARTMENTTHREADED);
    // Only a successful start is balanced in end_accessibility; a failed one must not be, or it
    // would close COM that others on the thread still use.
    g_annotations.com_started = SUCCEEDED(com);
    // The class is registered with System32's oleacc.dll as its server, so
    // nothing beside the launcher is loaded for it.
    void* created = nullptr;
    if (SUCCEEDED(com_create_instance(CLSID_AccPropServices, IID_IAccPropServices, &created))) {
        g_annotations.service = static_cast<IAccPropServices*>(created);
    }
    return g_annotations.service;
}

// Setting the same property again adds no second entry, so repeated text updates do not grow the
// list.
void remember(HWND control, const GUID& property) {
    for (const annotation& known : g_annotations.set) {
        if (known.control == control && IsEqualGUID(known.property, property)) return;
    }
    g_annotations.set.push_back({control, property});
}

bool set_text_property(HWND control, const GUID& property, const wchar_t* text) {
    IAccPropServices* annotations = service();
    if (!annotations || !control) return false;
    if (FAILED(annotations->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, text))) {
        return false;
    }
    remember(control, property);
    return true;
}

}  // namespace

bool set_accessible_name(HWND control, const wchar_t* name) { return set_text_property(control, PROPID_ACC_NAME, name); }

bool set_accessible_description(HWND control, const wchar_t* description) {
    return set_text_property(control, PROPID_ACC_DESCRIPTION, description);
}

bool make_polite_live_region(HWND control) {
    IAccPropServices* annotations = service();
    if (!annotations || !control) return false;
    // The live setting is an integer, so it goes through SetHwndProp as a VT_I4 variant rather
    // than through set_text_property.
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = live_setting_polite;
    if (FAILED(annotations->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        live_setting_property, polite))) {
        return false;
    }
    remember(control, live_setting_property);
    return true;
}

// Needs no service; the new text must be in the control before the event is raised.
void announce_live_region(HWND control) {
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control, OBJID_CLIENT, CHILDID_SELF);
}

void clear_accessible_annotations(HWND window) {
    if (!g_annotations.service) return;
    std::vector<annotation> kept;
    for (const annotation& known : g_annotations.set) {
        // IsChild also accepts deeper descendants, but needs the child windows to exist still.
        // Entries of other windows are kept.
        if (known.control == window || IsChild(window, known.control)) {
            g_annotations.service->ClearHwndProps(known.control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                  &known.property, 1);
        } else {
            kept.push_back(known);
        }
    }
    g_annotations.set.swap(kept);
}

void end_accessibility() {
    // The interface must be released before COM is closed. The reset lets a later setter start the
    // service again.
    if (g_annotations.service) g_annotations.service->Release();
    if (g_annotations.com_started) com_uninitialize();
    g_annotations = annotation_service{};
}
