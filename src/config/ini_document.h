#pragma once
// The settings file held in memory, one record per line, so that every line
// the launcher does not change is written back exactly as it was read.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ini_line {
    std::wstring text;                   // the line as read (no line end), or as set
    std::optional<std::wstring> section; // none before the first header
    bool is_header = false;
    bool is_pair = false;
    std::wstring key;    // key lines only: trimmed, case as written
    std::wstring value;  // key lines only: trimmed, one pair of quotes removed
};

struct ini_document {
    std::vector<ini_line> lines;
};

// Line ends: only LF ends a line; CR and LF at a line's end are dropped; a
// final line end adds no empty line. The U+FEFF of a byte-order mark stays
// at the start of the first line's text and is looked behind, so a header
// or key there is recognised.
bool ini_parse_text(std::wstring_view text, ini_document* document);
bool parse_section_header(std::wstring_view line, std::wstring* name);
bool parse_key_value(std::wstring_view line, std::wstring* key, std::wstring* value);

// Index of the last key line of that section and key (ASCII case ignored), or -1.
int ini_find_pair(const ini_document& document, std::wstring_view section, std::wstring_view key);
bool ini_insert_line(ini_document* document, std::size_t position, std::wstring_view text,
                     std::optional<std::wstring_view> section);
// Rewrites the key's line as "key=value", or inserts it at the end of the
// section's first block, or appends the section and the key.
bool ini_set_value(ini_document* document, std::wstring_view section, std::wstring_view key,
                   std::wstring_view value);
// The saved form: UTF-8, CR LF after every line; a mark only when the first
// line kept one.
std::string ini_serialize(const ini_document& document);
void ini_free(ini_document* document);
