// Arbitrary bytes through the SHA instructions' digest: fed in the pieces
// that the first bytes choose, the digest equals the one-shot digest.
#include <cstdint>
#include <cstdlib>

#include "common/sha256_x86.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool available = sha256_x86_available();
    if (!available || size < 4) return 0;
    // Four piece lengths up to 255, taken in turn; a zero one is an empty update.
    const std::uint8_t* pieces = data;
    if ((pieces[0] | pieces[1] | pieces[2] | pieces[3]) == 0) return 0;
    data += 4;
    size -= 4;

    sha256_x86_state whole;
    sha256_x86_begin(&whole);
    sha256_x86_update(&whole, data, size);
    sha256_bytes once{};
    sha256_x86_finish(&whole, &once);

    sha256_x86_state parts;
    sha256_x86_begin(&parts);
    for (std::size_t at = 0, i = 0; at < size; ++i) {
        const std::size_t part = pieces[i % 4] < size - at ? pieces[i % 4] : size - at;
        sha256_x86_update(&parts, data + at, part);
        at += part;
    }
    sha256_bytes piecewise{};
    sha256_x86_finish(&parts, &piecewise);
    if (once != piecewise) std::abort();
    return 0;
}
