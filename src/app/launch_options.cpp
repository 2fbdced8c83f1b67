/*
 * Sorts arguments into two flags and a list of unknown ones, then words that list as one log line.
 * No argument consumes the next, so order shows only in the unknown list and a repeated option
 * changes nothing.
 */
#include "app/launch_options.h"

#include "common/text.h"

namespace {

bool is_one_of(std::wstring_view argument, std::initializer_list<std::wstring_view> names) {
    for (std::wstring_view name : names) {
        if (str_equal_nocase(argument, name)) return true;
    }
    return false;
}

// A log line's buffer holds 4096 units with its terminator.
constexpr std::size_t log_line_capacity = 4096;

}  // namespace

launch_options parse_launch_options(const std::vector<std::wstring>& arguments) {
    launch_options options;
    for (const std::wstring& argument : arguments) {
        // The whole argument has to match: --LAUNCH counts, --launch=1 goes to unknown.
        if (is_one_of(argument, {L"--launch", L"/launch"})) {
            options.launch = true;
        } else if (is_one_of(argument, {L"--help", L"/help", L"-h", L"/?"})) {
            options.help = true;
        } else {
            options.unknown.push_back(argument);
        }
    }
    return options;
}

std::wstring ignored_arguments_line(const std::vector<std::wstring>& unknown) {
    std::wstring line = L"Ignored command-line arguments the launcher does not know:";
    for (const std::wstring& argument : unknown) line += L" \"" + argument + L"\"";
    // Cut after joining, so the limit covers the opening words and quotes too.
    return cut_text(line, log_line_capacity);
}
