#pragma once
// SHA-256 on the CPU's SHA instructions where it has them, else through the
// system's own implementation (BCrypt). bcrypt.dll is loaded from System32
// the first time a digest is begun on it, never imported at load time: the
// launcher must start on a system where it cannot be loaded.
#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__i386__) || defined(__x86_64__)
#include "common/sha256_x86.h"
#define QOR_SHA256_X86 1
#else
using sha256_bytes = std::array<std::uint8_t, 32>;
#endif

void destroy_sha256_handle(void* hash);

// A BCrypt hash object; destroyed with BCryptDestroyHash. Its own type, so it
// is never closed the way a kernel handle is.
class unique_sha256_handle {
public:
    unique_sha256_handle() = default;
    explicit unique_sha256_handle(void* hash) : hash_(hash) {}
    unique_sha256_handle(const unique_sha256_handle&) = delete;
    unique_sha256_handle& operator=(const unique_sha256_handle&) = delete;
    unique_sha256_handle(unique_sha256_handle&& other) noexcept : hash_(other.hash_) { other.hash_ = nullptr; }
    unique_sha256_handle& operator=(unique_sha256_handle&& other) noexcept {
        if (this != &other) {
            reset();
            hash_ = other.hash_;
            other.hash_ = nullptr;
        }
        return *this;
    }
    ~unique_sha256_handle() { reset(); }
    void* get() const { return hash_; }
    explicit operator bool() const { return hash_ != nullptr; }
    void reset(void* hash = nullptr) {
        if (hash_) destroy_sha256_handle(hash_);
        hash_ = hash;
    }

private:
    void* hash_ = nullptr;
};

struct sha256_state {
    unique_sha256_handle hash;  // the BCrypt digest, when not on_cpu
#if QOR_SHA256_X86
    bool on_cpu = false;
    sha256_x86_state cpu;
#endif
};

// For tests: false sends every digest begun afterwards through BCrypt, as on
// a CPU without the SHA instructions.
void allow_cpu_sha256(bool allowed);

// Each false leaves GetLastError set to the reason (the BCrypt status turned
// into a Windows error where it has one).
bool sha256_begin(sha256_state* state);
bool sha256_update(sha256_state* state, const void* data, std::size_t size);
// Ends the digest; state must be begun again before the next one.
bool sha256_finish(sha256_state* state, sha256_bytes* digest);
