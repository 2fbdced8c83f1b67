/*
 * Turns innoextract's exit code and text into one fault and one sentence for the player, and works
 * out which files beside a setup are its parts. judge_innoextract drops the lines that list
 * unpacked files, searches the rest in lower case and fills a verdict, which extraction_sentence
 * then words. Separately, find_setup_parts takes each name on disk apart with split_setup_part and
 * download_copy_suffix and keeps the best name per part number. The code works on the strings it
 * is given and keeps nothing between calls.
 */
#include "gamedata/innoextract_outcome.h"

#include "common/path_rules.h"
#include "common/text.h"

namespace {

// A name innoextract printed, without its folder.
std::wstring base_name(std::wstring_view name) { return std::wstring(file_part(name)); }

// The comparison is exact, so both arguments must already be in lower case.
bool holds(std::wstring_view lower_text, std::wstring_view lower_word) {
    return lower_text.find(lower_word) != std::wstring_view::npos;
}

// The quoted name after the first occurrence of marker ("...: \"x-2.bin\"").
std::wstring quoted_after(std::wstring_view text, std::wstring_view lower_text, std::wstring_view marker) {
    // The position found in lower_text is used in text, so both must match character for
    // character.
    const std::size_t at = lower_text.find(marker);
    if (at == std::wstring_view::npos) return {};
    // Without a complete pair of quotes the result is empty, and extraction_sentence then says "a
    // part" instead of a name.
    const std::size_t open = text.find(L'"', at + marker.size());
    if (open == std::wstring_view::npos) return {};
    const std::size_t close = text.find(L'"', open + 1);
    if (close == std::wstring_view::npos) return {};
    return base_name(text.substr(open + 1, close - open - 1));
}

// The quoted name whose closing quote starts marker ("\"x-1.bin\" is not part").
std::wstring quoted_before(std::wstring_view text, std::wstring_view lower_text, std::wstring_view marker) {
    // The marker begins with the closing quote itself. In "\"x-1.bin\" is not part" close is 8 and
    // open is 0, so the seven characters from 1 on are the name. A close of 0 leaves no room for
    // an opening quote, and close - 1 would wrap around.
    const std::size_t close = lower_text.find(marker);
    if (close == std::wstring_view::npos || close == 0) return {};
    const std::size_t open = text.rfind(L'"', close - 1);
    if (open == std::wstring_view::npos) return {};
    return base_name(text.substr(open + 1, close - open - 1));
}

// innoextract's own lines, without those that name an unpacked file
// (" - \"app/x\""), whose names could hold any word.
std::wstring own_lines(std::wstring_view output) {
    std::wstring kept;
    std::size_t position = 0;
    std::wstring_view line;
    while (next_line(output, &position, &line)) {
        const std::wstring_view trimmed = str_trim_view(line);
        // Trimming serves the test only; the line is kept as it was printed, indentation included.
        if (trimmed.substr(0, 3) != L"- \"") {
            kept += line;
            // line_starts_with finds the start of a line by this line feed.
            kept += L'\n';
        }
    }
    return kept;
}

// Goes on after a hit in mid-line, since a later one may still start a line: in "no error\nerror:
// x" the hit at 3 follows a space, the one at 9 follows the line feed.
bool line_starts_with(std::wstring_view lower_text, std::wstring_view lower_word) {
    for (std::size_t at = lower_text.find(lower_word); at != std::wstring_view::npos;
         at = lower_text.find(lower_word, at + 1)) {
        if (at == 0 || lower_text[at - 1] == L'\n') return true;
    }
    return false;
}

}  // namespace

extraction_verdict judge_innoextract(std::uint32_t exit_code, std::wstring_view all_output) {
    const std::wstring output = own_lines(all_output);
    const std::wstring lower = str_dup_lower(output);
    extraction_verdict verdict;
    // The most specific cause first: a missing part and an unknown setup
    // version also end in a stream error.
    if (holds(lower, L"could not open slice")) {
        verdict.fault = extraction_fault::missing_part;
        // Searched in lower, but cut from output, so that the player reads the name in its own
        // case.
        verdict.file = quoted_after(output, lower, L"could not open slice");
    } else if (holds(lower, L"is not part of the installer")) {
        verdict.fault = extraction_fault::stray_part;
        verdict.file = quoted_before(output, lower, L"\" is not part of the installer");
    } else if (holds(lower, L"unexpected setup data version")) {
        verdict.fault = extraction_fault::too_new;
    } else if (holds(lower, L"checksum mismatch") || holds(lower, L"integrity test failed") ||
               holds(lower, L"stream error") || holds(lower, L"unexpected end of")) {
        verdict.fault = extraction_fault::damaged;
    } else if (holds(lower, L"not a supported inno setup installer")) {
        verdict.fault = extraction_fault::not_setup;
    } else if (exit_code != 0 || line_starts_with(lower, L"warning") || line_starts_with(lower, L"error") ||
               holds(lower, L"no input files")) {
        // innoextract exits 0 with only a warning for faults not known
        // here too; a warning is a reason to distrust the result.
        verdict.fault = extraction_fault::failed;
    }
    // The fault is still none here only if the exit code was 0 and none of the phrases above
    // turned up.
    return verdict;
}

std::wstring extraction_sentence(const extraction_verdict& verdict, std::wstring_view setup_name,
                                 std::wstring_view version, std::uint32_t exit_code) {
    const std::wstring setup(setup_name);
    switch (verdict.fault) {
    case extraction_fault::none:
        return {};
    case extraction_fault::missing_part:
        // The verdict's file is empty when the line had no quoted name, so a general word stands
        // in for it.
        return L"Put all parts of the setup next to it: " +
               (verdict.file.empty() ? std::wstring(L"a part") : verdict.file) + L" is missing.";
    case extraction_fault::stray_part:
        return L"Keep only the parts of one setup next to it: " +
               (verdict.file.empty() ? std::wstring(L"a part file") : verdict.file) + L" is not part of " + setup +
               L".";
    case extraction_fault::damaged:
        return L"The setup " + setup + L" or one of its parts is damaged: download it again.";
    case extraction_fault::too_new:
        // The version brings its own trailing space, so the sentence reads "innoextract 1.9 in
        // utils" with it and "innoextract in utils" without.
        return L"The setup " + setup + L" is newer than the innoextract " +
               (version.empty() ? std::wstring() : std::wstring(version) + L" ") +
               L"in utils can unpack: put a newer innoextract.exe there.";
    case extraction_fault::not_setup:
        // innoextract says the same of a setup made by an Inno Setup far newer than it knows.
        return setup + L" is not a setup the innoextract " +
               (version.empty() ? std::wstring() : std::wstring(version) + L" ") +
               L"in utils can read: choose the game's GOG setup, or put a newer innoextract.exe there.";
    case extraction_fault::failed:
        break;
    }
    return L"innoextract could not unpack " + setup + L" (exit code " + std::to_wstring(exit_code) +
           L"): the lines above say why.";
}

// In "innoextract 1.9\n" the rest after the name is "1.9\n" and end is 3. When no white space
// follows, end is npos and substr takes all of the rest.
std::wstring innoextract_version_of(std::wstring_view version_output) {
    constexpr std::wstring_view name = L"innoextract ";
    if (!str_starts_with_nocase(version_output, name)) return {};
    std::wstring_view rest = version_output.substr(name.size());
    const std::size_t end = rest.find_first_of(L" \t\r\n");
    return std::wstring(rest.substr(0, end));
}

// Works from the end: "setup_qor-2 (1).bin" loses ".bin", then " (1)", and the last dash parts
// "setup_qor" from 2. The outputs are written only on success, and stem and copy are views into
// file_name, which must outlive them.
bool split_setup_part(std::wstring_view file_name, std::wstring_view* stem, std::uint32_t* number,
                      std::wstring_view* copy) {
    constexpr std::wstring_view extension = L".bin";
    if (file_name.size() <= extension.size() ||
        !str_equal_nocase(file_name.substr(file_name.size() - extension.size()), extension)) {
        return false;
    }
    std::wstring_view rest = file_name.substr(0, file_name.size() - extension.size());
    const std::wstring_view suffix = download_copy_suffix(rest);
    // A caller that passes no copy could not tell such a name from the plain one, so it is
    // refused.
    if (!suffix.empty() && !copy) return false;
    rest.remove_suffix(suffix.size());
    // The last dash counts, because the stem may hold dashes of its own.
    const std::size_t dash = rest.rfind(L'-');
    if (dash == std::wstring_view::npos || dash == 0) return false;
    const std::wstring_view digits = rest.substr(dash + 1);
    // Four digits keep the number at 9999 or less, which also bounds the lists find_setup_parts
    // sizes by it.
    if (digits.empty() || digits.size() > 4) return false;
    std::uint32_t n = 0;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return false;
        n = n * 10 + static_cast<std::uint32_t>(c - L'0');
    }
    // Parts count from 1, and find_setup_parts uses number - 1 as an index.
    if (n == 0) return false;
    *stem = rest.substr(0, dash);
    *number = n;
    if (copy) *copy = suffix;
    return true;
}

std::wstring_view download_copy_suffix(std::wstring_view stem) {
    // " (" digits ")" at the very end, the digits at most four.
    if (stem.size() < 4 || stem.back() != L')') return {};
    // For "setup_qor (1)" open is 9 and one digit is left between the brackets. An open of 0 would
    // leave no stem before the suffix. The result is a view into stem and includes the leading
    // space.
    const std::size_t open = stem.rfind(L" (");
    if (open == std::wstring_view::npos || open == 0) return {};
    const std::wstring_view digits = stem.substr(open + 2, stem.size() - open - 3);
    if (digits.empty() || digits.size() > 4) return {};
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return {};
    }
    return stem.substr(open);
}

// Only the last extension goes, a " (K)" stays: "setup_qor (1).exe" and 2 give "setup_qor
// (1)-2.bin".
std::wstring innoextract_part_name(std::wstring_view setup_name, std::size_t number) {
    return std::wstring(setup_name.substr(0, setup_name.rfind(L'.'))) + L"-" + std::to_wstring(number) + L".bin";
}

setup_parts find_setup_parts(std::wstring_view setup_name, const std::vector<std::wstring>& names) {
    const std::wstring_view stem = setup_name.substr(0, setup_name.rfind(L'.'));
    const std::wstring_view copy = download_copy_suffix(stem);
    // A second download's parts carry the stem before its " (K)".
    const std::wstring_view first_stem = stem.substr(0, stem.size() - copy.size());
    // Per part number the best name on disk: 3 innoextract's own, 2 renamed
    // the same way as the setup, 1 kept from the first download.
    std::vector<std::wstring> best;
    // Runs parallel to best; 0 marks a number for which no file was found.
    std::vector<int> rank;
    for (const std::wstring& name : names) {
        std::wstring_view part_stem;
        std::wstring_view part_copy;
        std::uint32_t number = 0;
        if (!split_setup_part(name, &part_stem, &number, &part_copy)) continue;
        // For "setup_qor (1).exe", "setup_qor (1)-1.bin" gets 3, "setup_qor-1 (1).bin" 2 and
        // "setup_qor-1.bin" 1. Any other stem or suffix stays at 0 and is skipped.
        int r = 0;
        if (part_copy.empty() && str_equal_nocase(part_stem, stem)) {
            r = 3;
        } else if (!copy.empty() && str_equal_nocase(part_stem, first_stem) && str_equal_nocase(part_copy, copy)) {
            r = 2;
        } else if (!copy.empty() && part_copy.empty() && str_equal_nocase(part_stem, first_stem)) {
            r = 1;
        }
        if (r == 0) continue;
        // The lists reach to the highest number seen, so parts 1 and 3 alone leave a gap at 2. A
        // part missing after the highest one cannot be noticed here.
        if (best.size() < number) {
            best.resize(number);
            rank.resize(number, 0);
        }
        // Of two names with equal rank the first in names stays.
        if (r > rank[number - 1]) {
            rank[number - 1] = r;
            best[number - 1] = name;
        }
    }
    setup_parts parts;
    // A missing part is named as the first part there is named.
    int form = 3;
    for (int r : rank) {
        if (r != 0) {
            form = r;
            break;
        }
    }
    // The first gap ends the search: missing is set, and files and renamed go back to their
    // defaults, as earlier parts may have set renamed.
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (rank[i] == 0) {
            const std::wstring number = std::to_wstring(i + 1);
            parts.missing = form == 3   ? std::wstring(stem) + L"-" + number + L".bin"
                            : form == 2 ? std::wstring(first_stem) + L"-" + number + std::wstring(copy) + L".bin"
                                        : std::wstring(first_stem) + L"-" + number + L".bin";
            parts.files.clear();
            parts.renamed = false;
            return parts;
        }
        parts.renamed = parts.renamed || rank[i] != 3;
    }
    // Each slot holds a name by now. With no part at all, files and missing are both empty.
    parts.files = std::move(best);
    return parts;
}
