#pragma once
// What innoextract's exit code and text mean for the player. innoextract
// exits 0 after some faults that leave data missing or damaged (a stray
// part, an unchecked checksum), so its text decides as much as its code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class extraction_fault {
    none,          // every file unpacked and checked
    missing_part,  // a part of a multi-part setup is not beside it
    stray_part,    // a part file beside the setup belongs to another one
    damaged,       // data fails its checksum or ends early
    too_new,       // a setup newer than this innoextract knows
    not_setup,     // not an Inno Setup program at all
    failed,        // anything else: the log holds innoextract's lines
};

struct extraction_verdict {
    extraction_fault fault = extraction_fault::none;
    std::wstring file;  // the part a missing_part or stray_part names
};

// output: everything innoextract wrote (standard output and error).
extraction_verdict judge_innoextract(std::uint32_t exit_code, std::wstring_view output);

// The one sentence the player reads for a fault (none: empty). setup_name
// is the setup's file name; version is innoextract's own ("1.9"), needed
// only when names_version says so.
std::wstring extraction_sentence(const extraction_verdict& verdict, std::wstring_view setup_name,
                                 std::wstring_view version, std::uint32_t exit_code);

inline bool names_version(extraction_fault fault) {
    return fault == extraction_fault::too_new || fault == extraction_fault::not_setup;
}

// "1.9" from innoextract --version ("innoextract 1.9\n..."); empty when the
// text does not start that way.
std::wstring innoextract_version_of(std::wstring_view version_output);

// A part of a multi-part setup as innoextract looks for it beside
// "<stem>.exe": "<stem>-<n>.bin", n from 1 with at most four digits, in any
// case. Its stem and number; false for any other name. With copy, also a
// part that a browser saved as a second download, "<stem>-<n> (K).bin":
// *copy is then " (K)" (else empty).
bool split_setup_part(std::wstring_view file_name, std::wstring_view* stem, std::uint32_t* number,
                      std::wstring_view* copy = nullptr);

// The " (K)" a browser puts at the end of a second download's stem
// ("setup_qor (1)"); empty when there is none.
std::wstring_view download_copy_suffix(std::wstring_view stem);

// The parts beside a setup as they are on disk. innoextract opens only
// "<exe's stem>-<n>.bin"; a setup downloaded again is named
// "<stem> (K).exe" while its parts keep "<stem>-<n>.bin" or become
// "<stem>-<n> (K).bin", and those are its parts too.
struct setup_parts {
    std::vector<std::wstring> files;  // part n's name on disk at n - 1
    std::wstring missing;             // the first part not there, named as its siblings are; empty: none
    bool renamed = false;             // a part's name is not the one innoextract opens
};

// names: the files beside the setup; setup_name: the setup's file name.
// Parts count from 1 up and match without regard to case; a setup with no
// part beside it is a one-file setup as far as can be told.
setup_parts find_setup_parts(std::wstring_view setup_name, const std::vector<std::wstring>& names);

// The name innoextract opens for part n of setup_name: "<stem>-<n>.bin".
std::wstring innoextract_part_name(std::wstring_view setup_name, std::size_t number);
