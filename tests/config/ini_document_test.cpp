/*
 * Checks the in-memory ini document, which keeps a file as a list of lines, each with its text,
 * its section and, where it applies, a key and value. Parsing fills that list, lookup returns a
 * line index, setting a value rewrites or inserts one line, and serializing joins the texts again.
 * Comments, blank lines and unreadable lines stay in the list, so an edit leaves its neighbours
 * alone. Several tests compare the saved bytes as well as the records, because the two can differ
 * after an edit.
 */
#include "config/ini_document.h"

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "support/encoded_files.h"

namespace {

// A failed parse is recorded as a test failure, but the document is still returned so that the
// calling test can go on.
ini_document parse(std::wstring_view text) {
    ini_document doc;
    EXPECT_TRUE(ini_parse_text(text, &doc));
    return doc;
}

std::string saved(const ini_document& doc) { return ini_serialize(doc); }

std::wstring value_of(const ini_document& doc, std::wstring_view section, std::wstring_view key) {
    const int i = ini_find_pair(doc, section, key);
    return i < 0 ? L"<none>" : doc.lines[static_cast<std::size_t>(i)].value;
}

}  // namespace

TEST(IniDocument, SectionHeaders) {
    struct row {
        const wchar_t* line;
        bool header;
        const wchar_t* name;
    };
    const row rows[] = {
        {L"[Launcher]", true, L"launcher"},
        {L"[  launcher  ]", true, L"launcher"},
        {L"  \t[launcher] ; remark", true, L"launcher"},
        {L"[ui.env]", true, L"ui.env"},
        {L"[   ]", true, L""},
        {L"[]", false, nullptr},
        {L"[launcher", false, nullptr},
        {L"x[launcher]", false, nullptr},
        {L"\uFEFF[launcher]", false, nullptr},
    };
    // Names come back trimmed and in lower case, and text after the closing bracket is ignored.
    // Brackets with nothing between them are no header, yet brackets around blanks are one, with
    // an empty name. A byte order mark in front also spoils the header, so it has to be dealt with
    // before this function sees the line.
    for (const row& r : rows) {
        std::wstring name = L"-";
        EXPECT_EQ(parse_section_header(r.line, &name), r.header) << r.line;
        if (r.header) {
            EXPECT_EQ(name, r.name) << r.line;
        }
    }
}

TEST(IniDocument, KeyLines) {
    struct row {
        const wchar_t* line;
        bool pair;
        const wchar_t* key;
        const wchar_t* value;
    };
    const row rows[] = {
        {L"bits=32", true, L"bits", L"32"},
        {L"  Bits  =  32  ", true, L"Bits", L"32"},
        {L"key: value", true, L"key", L"value"},
        {L"url=http://x", true, L"url", L"http://x"},
        {L"a:b=c", true, L"a", L"b=c"},
        {L"path=\"C:\\Games\\x\"", true, L"path", L"C:\\Games\\x"},
        {L"q='single'", true, L"q", L"single"},
        {L"q=\"open", true, L"q", L"\"open"},
        {L"q=\"\"", true, L"q", L""},
        {L"q=\"", true, L"q", L"\""},
        {L"q=\"a\"b\"", true, L"q", L"a\"b"},
        {L"q=\"mixed'", true, L"q", L"\"mixed'"},
        {L"k=v ; remark", true, L"k", L"v ; remark"},
        {L"empty=", true, L"empty", L""},
        {L"; comment=1", false, nullptr, nullptr},
        {L"   # comment=1", false, nullptr, nullptr},
        {L"[x]=1", false, nullptr, nullptr},
        {L"=value", false, nullptr, nullptr},
        {L"  = value", false, nullptr, nullptr},
        {L"no separator", false, nullptr, nullptr},
        {L"", false, nullptr, nullptr},
    };
    for (const row& r : rows) {
        std::wstring key, value;
        EXPECT_EQ(parse_key_value(r.line, &key, &value), r.pair) << r.line;
        if (r.pair) {
            EXPECT_EQ(key, r.key) << r.line;
            EXPECT_EQ(value, r.value) << r.line;
        }
    }
}

TEST(IniDocument, LinesCarryTheirSection) {
    const ini_document doc = parse(L"top=1\n[A]\n\n; note\nk=v\n[B] ; b\nj=w\n");
    // The blank line and the note count as lines too, which gives seven and fixes the indexes used
    // below.
    ASSERT_EQ(doc.lines.size(), 7u);
    // A line above the first header has no section at all, which is different from a section with
    // an empty name.
    EXPECT_FALSE(doc.lines[0].section.has_value());
    EXPECT_TRUE(doc.lines[0].is_pair);
    EXPECT_TRUE(doc.lines[1].is_header);
    EXPECT_EQ(*doc.lines[1].section, L"a");
    EXPECT_EQ(*doc.lines[2].section, L"a");
    EXPECT_FALSE(doc.lines[3].is_pair || doc.lines[3].is_header);
    EXPECT_EQ(*doc.lines[4].section, L"a");
    EXPECT_EQ(*doc.lines[6].section, L"b");
    EXPECT_EQ(value_of(doc, L"TOP", L"top"), L"<none>");  // keys above the first header are never found
}

TEST(IniDocument, LineSplitting) {
    // A line feed ends a line and does not start another, so "a" and "a\n" both give one line, and
    // only a further line feed adds an empty one.
    EXPECT_EQ(parse(L"").lines.size(), 0u);
    EXPECT_EQ(parse(L"a").lines.size(), 1u);
    EXPECT_EQ(parse(L"a\n").lines.size(), 1u);
    EXPECT_EQ(parse(L"a\n\n").lines.size(), 2u);
    EXPECT_EQ(parse(L"\n").lines.size(), 1u);
    const ini_document doc = parse(L"a\r\r\nb\rc\r\n");
    ASSERT_EQ(doc.lines.size(), 2u);
    // Both CRs in front of the line feed are dropped, not just the one that belongs to CRLF.
    EXPECT_EQ(doc.lines[0].text, L"a");
    EXPECT_EQ(doc.lines[1].text, L"b\rc");  // a CR inside a line stays
    // CR-only line ends are not line ends: the file is one line, kept whole.
    const ini_document mac = parse(L"[launcher]\rbits=32\r");
    ASSERT_EQ(mac.lines.size(), 1u);
    // The final CR is stripped as a line end and CRLF is put in its place; the CR in the middle is
    // ordinary text.
    EXPECT_EQ(saved(mac), "[launcher]\rbits=32\r\n");
}

TEST(IniDocument, LookupIsCaseBlindAndTheLastDuplicateWins) {
    ini_document doc = parse(L"[LAUNCHER]\nBITS=24\n[launcher]\nbits=32\n");
    // Both headers fold to the same section name, so the two bits lines are duplicates even though
    // they stand in separate blocks.
    EXPECT_EQ(value_of(doc, L"launcher", L"bits"), L"32");
    ASSERT_TRUE(ini_set_value(&doc, L"launcher", L"Bits", L"8"));
    // The new line is spelled as the caller spells the key.
    EXPECT_EQ(saved(doc), "[LAUNCHER]\r\nBITS=24\r\n[launcher]\r\nBits=8\r\n");
}

TEST(IniDocument, SetValueRewritesOnlyThatLineAndTheRecordKeepsItsKey) {
    ini_document doc = parse(L"; settings\r\n[env]\r\n  Speed = \"3\" ; fast\r\nother=1\r\n");
    ASSERT_TRUE(ini_set_value(&doc, L"ENV", L"speed", L"5"));
    // The whole line is rebuilt as key=value, so the indent, the quotes and the remark of the old
    // line go, while the lines around it are untouched.
    EXPECT_EQ(saved(doc), "; settings\r\n[env]\r\nspeed=5\r\nother=1\r\n");
    // The record keeps the spelling from the file although the text now says speed. Lookups ignore
    // case, so both still lead to the same line.
    EXPECT_EQ(doc.lines[2].key, L"Speed");
    EXPECT_EQ(doc.lines[2].value, L"5");
}

TEST(IniDocument, SetValueInsertsAtTheEndOfTheSectionsFirstBlock) {
    ini_document doc = parse(L"[env]\na=1\n\n; end of env\n[launcher]\nbits=16\n[env]\nz=2\n");
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"b", L"2"));
    // The block runs up to the next header of another section, so the new line goes behind the
    // blank line and the comment, not directly after a=1 and not into the second [env].
    EXPECT_EQ(saved(doc), "[env]\r\na=1\r\n\r\n; end of env\r\nb=2\r\n[launcher]\r\nbits=16\r\n[env]\r\nz=2\r\n");
    EXPECT_EQ(value_of(doc, L"env", L"b"), L"2");
}

TEST(IniDocument, SetValueKeepsTwoHeadersInARowOpen) {
    ini_document doc = parse(L"[env]\n[ENV]\nx=1\n[other]\n");
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"y", L"2"));
    // The second header names the same section and therefore does not end the block; ending there
    // would have put y above x.
    EXPECT_EQ(saved(doc), "[env]\r\n[ENV]\r\nx=1\r\ny=2\r\n[other]\r\n");
}

TEST(IniDocument, SetValueAppendsAMissingSectionOnce) {
    ini_document doc = parse(L"[launcher]\nbits=16");
    // The last line has no line end in the input. Since lines are stored without one, appending
    // the header cannot run into bits=16.
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"A", L"1"));
    // The second call must find the section made by the first, and an empty value is written as
    // "B=" instead of being skipped.
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"B", L""));
    EXPECT_EQ(saved(doc), "[launcher]\r\nbits=16\r\n[env]\r\nA=1\r\nB=\r\n");
    EXPECT_EQ(value_of(doc, L"env", L"a"), L"1");
}

TEST(IniDocument, SetValueLineIsCutAt2047Units) {
    ini_document doc;
    const std::wstring long_value(3000, L'v');
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"K", long_value));
    ASSERT_EQ(doc.lines.size(), 2u);
    // "K=" takes two of the 2047 units, which leaves 2045 for the value.
    EXPECT_EQ(doc.lines[1].text.size(), 2047u);
    EXPECT_EQ(doc.lines[1].value.size(), 2045u);  // a new line is read back from its cut text
    ASSERT_TRUE(ini_set_value(&doc, L"env", L"K", long_value));
    EXPECT_EQ(doc.lines[1].text.size(), 2047u);
    EXPECT_EQ(doc.lines[1].value, long_value);  // a rewritten line keeps the whole value
}

TEST(IniDocument, InsertedHeaderIsAHeaderLine) {
    ini_document doc;
    // An index past the end appends, so 99 is accepted for an empty document.
    ASSERT_TRUE(ini_insert_line(&doc, 99, L"[x]", L"x"));
    // Inserting at 0 moves the header to index 1. The kind, key and value come from the text that
    // was passed in.
    ASSERT_TRUE(ini_insert_line(&doc, 0, L"k=v", std::nullopt));
    ASSERT_EQ(doc.lines.size(), 2u);
    EXPECT_TRUE(doc.lines[1].is_header);
    EXPECT_TRUE(doc.lines[0].is_pair);
    EXPECT_EQ(doc.lines[0].key, L"k");
}

TEST(IniDocument, UnchangedValidUtf8SavesByteForByte) {
    const std::string files[] = {
        "; Qor\r\n[launcher]\r\nbits = 32\r\n\r\n[env]\r\nNAME=\"x\" ; y\r\n",
        "\xEF\xBB\xBF[launcher]\r\nx=\xC3\xA9\r\n",
        "plain\r\n\r\n\r\n",
        std::string("nul\0inside\r\n", 12),
    };
    for (const std::string& file : files) {
        std::wstring text;
        ASSERT_TRUE(utf8_to_utf16_strict(file, &text));
        // This holds because each sample already ends its lines with CRLF; the next test shows
        // what happens to other line ends.
        EXPECT_EQ(saved(parse(text)), file);
    }
}

TEST(IniDocument, SavedFormNormalisesLineEnds) {
    EXPECT_EQ(saved(parse(L"a\nb")), "a\r\nb\r\n");
    EXPECT_EQ(saved(parse(L"a\r\n\nb\n")), "a\r\n\r\nb\r\n");
}

// Notepad's "UTF-8 with BOM" and "Unicode" put a mark in front of the first
// line: whatever that line is, it is read as without the mark, and the
// saved file starts with the mark (as UTF-8) and changes only the set values.
TEST(IniDocument, FirstLineBehindAByteOrderMark) {
    struct encoding {
        const char* name;
        // A pointer to the encoder, so that the same text can be run through each encoding.
        std::string (*bytes)(std::wstring_view text);
        const char* saved_mark;
    };
    const encoding encodings[] = {
        {"no mark", utf8_file, ""},
        {"UTF-8 mark", utf8_file_with_mark, "\xEF\xBB\xBF"},
        {"UTF-16 LE", utf16_le_file, "\xEF\xBB\xBF"},
        {"UTF-16 BE", utf16_be_file, "\xEF\xBB\xBF"},
    };
    struct first_line {
        const wchar_t* file;
        const char* saved;  // after system_resolution=640x480 and A=1
    };
    const first_line firsts[] = {
        {L"[launcher]\r\nbits=32\r\n[env]\r\nA=0\r\n",
         "[launcher]\r\nbits=32\r\nsystem_resolution=640x480\r\n[env]\r\nA=1\r\n"},
        {L"[ENV] ; mine\r\nA=0\r\n[launcher]\r\nbits=32\r\n",
         "[ENV] ; mine\r\nA=1\r\n[launcher]\r\nbits=32\r\nsystem_resolution=640x480\r\n"},
        // A key above the first header is kept but never found, mark or not.
        {L"bits=8\r\n[launcher]\r\nbits=32\r\n[env]\r\n",
         "bits=8\r\n[launcher]\r\nbits=32\r\nsystem_resolution=640x480\r\n[env]\r\nA=1\r\n"},
    };
    // Four encodings times three first lines. A UTF-16 file comes back as UTF-8, so its mark is
    // saved as the three UTF-8 bytes.
    for (const encoding& e : encodings) {
        for (const first_line& f : firsts) {
            std::wstring text;
            ASSERT_TRUE(decode_text_file(e.bytes(f.file), decode_windows_1252, &text)) << e.name;
            ini_document doc = parse(text);
            // In the third sample this also shows that bits=8 above the header does not hide the
            // 32.
            EXPECT_EQ(value_of(doc, L"launcher", L"bits"), L"32") << e.name << " " << f.saved;
            ASSERT_TRUE(ini_set_value(&doc, L"launcher", L"system_resolution", L"640x480"));
            // Two edits in different sections, one of them an insertion, show that the mark stays
            // in front whichever line comes first.
            ASSERT_TRUE(ini_set_value(&doc, L"env", L"A", L"1"));
            EXPECT_EQ(saved(doc), std::string(e.saved_mark) + f.saved) << e.name;
        }
    }
}

TEST(IniDocument, FreeEmptiesTheDocument) {
    ini_document doc = parse(L"a\nb\n");
    ini_free(&doc);
    EXPECT_TRUE(doc.lines.empty());
    // Zero capacity means the memory was given back; clearing the vector alone would usually keep
    // it.
    EXPECT_EQ(doc.lines.capacity(), 0u);
}
