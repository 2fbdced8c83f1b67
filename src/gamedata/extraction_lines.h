#pragma once
// What innoextract's text tells while it unpacks: which files it has
// finished. innoextract prints a file line before it writes a piece of data
// (` - "app/speech.dat" [german]`; one line names several files when they
// share the data: ` - "a.dat", "b.dat"`) and prints the next file line only
// after it has closed those files, so each file line finishes the files of
// the one before. A slice it opens meanwhile (`Opening "...-2.bin"`) or a
// warning tells nothing of the sort. A path that several languages share is
// named once more on a collision line before the unpacking starts
// (` - "app/speech.dat" [english] - overwritten`): named, not written then.
// The files of the last file line are finished only when innoextract exits.
#include <string>
#include <string_view>
#include <vector>

struct extraction_event {
    enum class kind {
        named,     // a line names the path: whatever was read of it before no longer counts
        finished,  // the file is closed as innoextract wrote it
    };
    kind what = kind::named;
    std::wstring path;  // relative to the extraction folder, '/' between the levels
};

struct extraction_lines {
    std::wstring partial;               // the start of a line still to come
    std::vector<std::wstring> writing;  // the files the last file line named
    // A file line that could not be read whole, or a path that could leave
    // the extraction folder: what these lines tell can no longer be trusted.
    bool doubtful = false;
};

// Reads the next piece of innoextract's output, which may end in the middle
// of a line; appends what its whole lines tell, in order, to *events.
void read_extraction_lines(extraction_lines* lines, std::wstring_view piece, std::vector<extraction_event>* events);
