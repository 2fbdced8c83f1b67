#pragma once
// A digest as sha256sum prints it, for comparing with known vectors.
#include <array>
#include <cstdint>
#include <string>

inline std::string digest_hex(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t b : digest) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
