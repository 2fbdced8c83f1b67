#pragma once
// SHA-256 on the x86 SHA extensions (SHA-NI). Wine's BCrypt hashes in plain
// C at about a tenth of what these instructions give; real Windows already
// uses them. Built only for x86 targets; the caller asks
// sha256_x86_available() first, and on a CPU without the extensions none of
// the other functions may be called (they would fault on an unknown
// instruction).
#include <array>
#include <cstddef>
#include <cstdint>

using sha256_bytes = std::array<std::uint8_t, 32>;

struct sha256_x86_state {
    std::uint32_t h[8];
    std::uint8_t block[64];  // bytes of an unfinished block
    std::size_t held = 0;    // how many of them
    std::uint64_t bytes = 0;
};

// The CPU has the SHA extensions and the SSSE3 and SSE4.1 they are used with.
bool sha256_x86_available();
void sha256_x86_begin(sha256_x86_state* state);
void sha256_x86_update(sha256_x86_state* state, const void* data, std::size_t size);
// Ends the digest; state must be begun again before the next one.
void sha256_x86_finish(sha256_x86_state* state, sha256_bytes* digest);
