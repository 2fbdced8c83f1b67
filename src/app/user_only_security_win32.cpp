/*
 * Builds security attributes that make a new kernel object the current user's alone, and checks
 * whether an existing object has that user as its owner. Both start from the SID in the process
 * token. The descriptor points into the caller's struct instead of holding copies, so the struct
 * must stay in place while the attributes are used.
 */
#include "app/user_only_security_win32.h"

#include <aclapi.h>

#include "common/scope_guard.h"
#include "common/unique_handle.h"

namespace {

bool current_user_sid(std::vector<BYTE>* sid) {
    unique_handle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return false;
    DWORD size = 0;
    // Expected to fail: with no buffer it only reports the size needed, which depends on the SID's
    // length.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) return false;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return false;
    const PSID user = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    // The SID found lies inside buffer, which is gone on return, so its bytes are copied out.
    sid->resize(GetLengthSid(user));
    return CopySid(static_cast<DWORD>(sid->size()), sid->data(), user) != FALSE;
}

}  // namespace

bool make_user_only_security(user_only_security* security) {
    if (!current_user_sid(&security->user)) return false;
    const PSID user = security->user.data();
    // ACCESS_ALLOWED_ACE already includes the SID's first DWORD, hence the subtraction: a 28-byte
    // SID gives 8 + 12 - 4 + 28 = 44 bytes.
    const DWORD acl_size =
        static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(user));
    security->acl.assign(acl_size, 0);
    const PACL acl = reinterpret_cast<PACL>(security->acl.data());
    if (!InitializeAcl(acl, acl_size, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) ||
        !InitializeSecurityDescriptor(&security->descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&security->descriptor, user, FALSE) ||
        !SetSecurityDescriptorDacl(&security->descriptor, TRUE, acl, FALSE)) {
        return false;
    }
    security->attributes = {sizeof(SECURITY_ATTRIBUTES), &security->descriptor, FALSE};
    return true;
}

bool owned_by_current_user(HANDLE object) {
    std::vector<BYTE> user;
    if (!current_user_sid(&user)) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // owner points into descriptor, so the memory is freed only after the comparison.
    const auto release = make_scope_guard([descriptor] { LocalFree(descriptor); });
    return owner && EqualSid(owner, user.data());
}
