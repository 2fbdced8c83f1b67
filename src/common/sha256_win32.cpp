/*
 * Computes SHA-256 piece by piece, either with the sha256_x86 functions or through bcrypt.dll,
 * loaded at run time. sha256_begin chooses and notes the choice in the state's on_cpu, which
 * sha256_update and sha256_finish follow, so allow_cpu_sha256 affects only hashes begun
 * afterwards. A state goes through begin, any number of updates, then finish. The BCrypt provider
 * is shared by all hashes, while each state holds its own hash handle.
 */
#include "common/sha256_win32.h"

#include <bcrypt.h>

#include <atomic>
#include <mutex>

#include "common/system_library_win32.h"

namespace {

using open_provider_fn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
using create_hash_fn = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, BCRYPT_HASH_HANDLE*, PUCHAR, ULONG, PUCHAR, ULONG, ULONG);
using hash_data_fn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using finish_hash_fn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE, PUCHAR, ULONG, ULONG);
using destroy_hash_fn = NTSTATUS(WINAPI*)(BCRYPT_HASH_HANDLE);

// Loaded once for the process and kept: the provider is shared by every
// thread that hashes, which BCrypt allows for algorithm handles.
struct bcrypt_api {
    // Set last, once every pointer and the provider are there; while it is false the fields below
    // may be partly filled and load_error holds the reason.
    bool loaded = false;
    DWORD load_error = 0;
    BCRYPT_ALG_HANDLE sha256 = nullptr;
    create_hash_fn create_hash = nullptr;
    hash_data_fn hash_data = nullptr;
    finish_hash_fn finish_hash = nullptr;
    destroy_hash_fn destroy_hash = nullptr;
};

// Error codes of type NTSTATUS are negative. The status is turned into a Win32 error so that
// callers find the reason in GetLastError, as after other system calls.
bool failed(NTSTATUS status) {
    if (status >= 0) return false;
    SetLastError(status == static_cast<NTSTATUS>(0xC0000017) ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_FUNCTION);
    return true;
}

const bcrypt_api& api() {
    static bcrypt_api loaded_api;
    static std::once_flag once;
    // Threads that arrive during the load wait for it. A failed load also counts as done, so it is
    // not tried again in this process.
    std::call_once(once, [] {
        bcrypt_api& a = loaded_api;
        if (!load_system_library(L"bcrypt.dll")) {
            a.load_error = GetLastError();
            return;
        }
        const auto open_provider = system_function<open_provider_fn>(L"bcrypt.dll", "BCryptOpenAlgorithmProvider");
        a.create_hash = system_function<create_hash_fn>(L"bcrypt.dll", "BCryptCreateHash");
        a.hash_data = system_function<hash_data_fn>(L"bcrypt.dll", "BCryptHashData");
        a.finish_hash = system_function<finish_hash_fn>(L"bcrypt.dll", "BCryptFinishHash");
        a.destroy_hash = system_function<destroy_hash_fn>(L"bcrypt.dll", "BCryptDestroyHash");
        if (!open_provider || !a.create_hash || !a.hash_data || !a.finish_hash || !a.destroy_hash) {
            a.load_error = ERROR_PROC_NOT_FOUND;
            return;
        }
        if (failed(open_provider(&a.sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
            a.load_error = GetLastError();
            return;
        }
        a.loaded = true;
    });
    return loaded_api;
}

#if QOR_SHA256_X86
std::atomic<bool> cpu_allowed{true};

bool use_cpu() {
    static const bool available = sha256_x86_available();
    return available && cpu_allowed.load(std::memory_order_relaxed);
}
#endif

}  // namespace

void allow_cpu_sha256(bool allowed) {
#if QOR_SHA256_X86
    cpu_allowed = allowed;
#else
    (void)allowed;
#endif
}

void destroy_sha256_handle(void* hash) {
    // After a failed load destroy_hash may be null, so it is called only when loaded.
    if (api().loaded) api().destroy_hash(hash);
}

bool sha256_begin(sha256_state* state) {
#if QOR_SHA256_X86
    state->on_cpu = use_cpu();
    if (state->on_cpu) {
        // Drops a BCrypt handle left from an earlier use of the same state.
        state->hash.reset();
        sha256_x86_begin(&state->cpu);
        return true;
    }
#endif
    const bcrypt_api& a = api();
    if (!a.loaded) {
        // The load may have failed earlier or on another thread, and GetLastError is kept per
        // thread, so the remembered reason is set again here.
        SetLastError(a.load_error);
        return false;
    }
    BCRYPT_HASH_HANDLE hash = nullptr;
    // With no buffer given, BCrypt allocates the hash object itself, and destroying the handle
    // frees it.
    if (failed(a.create_hash(a.sha256, &hash, nullptr, 0, nullptr, 0, 0))) return false;
    state->hash.reset(hash);
    return true;
}

bool sha256_update(sha256_state* state, const void* data, std::size_t size) {
#if QOR_SHA256_X86
    if (state->on_cpu) {
        sha256_x86_update(&state->cpu, data, size);
        return true;
    }
#endif
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // BCryptHashData takes a 32-bit length, so larger data goes in pieces of at most 1 GiB:
        // 2.5 GiB takes three calls, the last with half a GiB. Empty data makes no call and
        // succeeds.
        const ULONG part = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        if (failed(api().hash_data(state->hash.get(), const_cast<PUCHAR>(bytes), part, 0))) return false;
        bytes += part;
        size -= part;
    }
    return true;
}

bool sha256_finish(sha256_state* state, sha256_bytes* digest) {
#if QOR_SHA256_X86
    if (state->on_cpu) {
        sha256_x86_finish(&state->cpu, digest);
        state->on_cpu = false;
        return true;
    }
#endif
    const bool ok = !failed(api().finish_hash(state->hash.get(), digest->data(), static_cast<ULONG>(digest->size()), 0));
    // A finished BCrypt hash takes no more data, so the handle goes whether or not finishing
    // worked; the state needs sha256_begin before its next use.
    state->hash.reset();
    return ok;
}
