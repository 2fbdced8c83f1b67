#include "common/sha256_x86.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

namespace {

constexpr std::uint32_t initial_hash[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

alignas(16) constexpr std::uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// 32-bit Windows keeps the stack 4-byte aligned; the vector spills need 16.
#if defined(__i386__)
#define SHA256_X86_ENTRY __attribute__((target("sha,sse4.1,ssse3"), force_align_arg_pointer))
#else
#define SHA256_X86_ENTRY __attribute__((target("sha,sse4.1,ssse3")))
#endif

// The compression function over whole 64-byte blocks. The instructions keep
// the working variables as two vectors, A B E F and C D G H (highest lane
// first); sha256rnds2 does two rounds, so each group of four rounds is two
// of them, and sha256msg1/msg2 extend the message schedule four words at a
// time: W[t..t+3] from the four words groups before.
SHA256_X86_ENTRY void compress(std::uint32_t h[8], const std::uint8_t* data, std::size_t blocks) {
    const __m128i big_endian = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        // w[j % 4] holds W[4j .. 4j+3] while group j runs.
        __m128i w[4];
        for (int j = 0; j < 16; ++j) {
            __m128i& now = w[j & 3];
            if (j < 4) {
                now = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * j)), big_endian);
            } else {
                // now still holds group j-4; j-3, j-2 and j-1 sit in the other three.
                const __m128i& back3 = w[(j + 1) & 3];
                const __m128i& back2 = w[(j + 2) & 3];
                const __m128i& back1 = w[(j + 3) & 3];
                const __m128i sum = _mm_add_epi32(_mm_sha256msg1_epu32(now, back3), _mm_alignr_epi8(back1, back2, 4));
                now = _mm_sha256msg2_epu32(sum, back1);
            }
            const __m128i wk =
                _mm_add_epi32(now, _mm_load_si128(reinterpret_cast<const __m128i*>(round_constants + 4 * j)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(wk, 0x0e));
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_blend_epi16(feba, dchg, 0xf0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), _mm_alignr_epi8(dchg, feba, 8));
}

}  // namespace

bool sha256_x86_available() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const bool ssse3 = c & bit_SSSE3;
    const bool sse41 = c & bit_SSE4_1;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return ssse3 && sse41 && (b & bit_SHA);
}

void sha256_x86_begin(sha256_x86_state* state) {
    std::memcpy(state->h, initial_hash, sizeof state->h);
    state->held = 0;
    state->bytes = 0;
}

void sha256_x86_update(sha256_x86_state* state, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    state->bytes += size;
    if (state->held > 0) {
        const std::size_t part = size < 64 - state->held ? size : 64 - state->held;
        std::memcpy(state->block + state->held, bytes, part);
        state->held += part;
        bytes += part;
        size -= part;
        if (state->held < 64) return;
        compress(state->h, state->block, 1);
        state->held = 0;
    }
    if (size >= 64) {
        compress(state->h, bytes, size / 64);
        bytes += size - size % 64;
        size %= 64;
    }
    std::memcpy(state->block, bytes, size);
    state->held = size;
}

void sha256_x86_finish(sha256_x86_state* state, sha256_bytes* digest) {
    // The padding: a one bit, zeros up to 56 bytes into a block, the length in bits.
    const std::uint64_t bits = state->bytes * 8;
    std::uint8_t tail[128] = {0x80};
    const std::size_t pad = (state->held < 56 ? 56 : 120) - state->held;
    for (int i = 0; i < 8; ++i) tail[pad + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    sha256_x86_update(state, tail, pad + 8);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) (*digest)[4 * i + k] = static_cast<std::uint8_t>(state->h[i] >> (24 - 8 * k));
    }
}
