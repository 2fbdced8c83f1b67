#pragma once
// The language files as the build put them into the program: their bytes,
// as a volunteer wrote them, named after the file (en, de, pt-BR...).
#include <cstddef>

struct embedded_language {
    const char* code;
    const char* bytes;
    std::size_t size;
};

extern const embedded_language embedded_languages[];
extern const std::size_t embedded_language_count;
