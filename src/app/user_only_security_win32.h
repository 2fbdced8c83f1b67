#pragma once
// Kernel objects that only the player may open: the launcher's window slot
// lives in the session's namespace, where a program of another user in the
// same session (started with "Run as", or a service's helper) could make it
// first or write into it.
#include <windows.h>

#include <vector>

// A security descriptor whose owner is the current user and whose DACL
// grants that user alone full access. Keep it alive while attributes is used.
struct user_only_security {
    std::vector<BYTE> user;  // the user's SID
    std::vector<BYTE> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};
};

// False, with GetLastError set, when the user or the descriptor cannot be had.
bool make_user_only_security(user_only_security* security);

// Whether the object's owner is the current user. The handle needs READ_CONTROL.
bool owned_by_current_user(HANDLE object);
