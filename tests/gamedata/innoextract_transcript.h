/*
 * Loads a recorded run by name and decodes its UTF-8 to wide text.
 */
#pragma once
// A transcript recorded from a real innoextract (see innoextract_transcripts/README.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/text_codec.h"

inline std::wstring innoextract_transcript(const char* name) {
    const char* root = std::getenv("QOR_SOURCE_DIR");
    std::string path = std::string(root ? root : ".") + "/tests/gamedata/innoextract_transcripts/" + name;
#ifdef _WIN32
    // Under Wine a Unix root such as /src is reached as Z:/src.
    if (path[0] == '/') path = "Z:" + path;
#endif
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::wstring text;
    // Reading through rdbuf leaves the stream state alone, so good() tells only whether the file
    // opened; a failure here does not stop the test.
    EXPECT_TRUE(file.good() && utf8_to_utf16_strict(bytes.str(), &text)) << path;
    return text;
}
