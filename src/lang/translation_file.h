#pragma once
// A language file as volunteers write it: UTF-8 text, one "id = text" per
// line, # comments, \n for a line break and \\ for a backslash before an n.
#include <string>
#include <string_view>
#include <vector>

struct translation_entry {
    std::string id;
    std::wstring text;
    int line = 0;  // from 1, for the checker's messages
};

struct parsed_translation {
    std::vector<translation_entry> entries;  // in the file's order; a repeated id is kept once, the first
    std::vector<std::string> problems;       // lines that are not "id = text", invalid UTF-8, repeated ids
};

parsed_translation parse_translation(std::string_view bytes);
