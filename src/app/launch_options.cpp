/*
 * Sorts the command line's arguments into two flags and a list of leftovers, and words the log
 * line that gives the leftovers' count.
 */
#include "app/launch_options.h"

#include "common/text.h"

namespace {

// Compares whole arguments, so "--launch=1" matches no name and ends up among the unknown ones.
bool is_one_of(std::wstring_view argument, std::initializer_list<std::wstring_view> names) {
    for (std::wstring_view name : names) {
        if (str_equal_nocase(argument, name)) return true;
    }
    return false;
}

}  // namespace

launch_options parse_launch_options(const std::vector<std::wstring>& arguments) {
    launch_options options;
    for (const std::wstring& argument : arguments) {
        if (is_one_of(argument, {L"--launch", L"/launch"})) {
            options.launch = true;
        } else if (is_one_of(argument, {L"--help", L"/help", L"-h", L"/?"})) {
            options.help = true;
        } else {
            // Repeats are kept: the same stray argument given twice counts as two.
            options.unknown.push_back(argument);
        }
    }
    return options;
}

std::wstring ignored_arguments_line(const std::vector<std::wstring>& unknown) {
    const std::size_t count = unknown.size();
    // The plural also serves zero.
    return L"Ignored " + std::to_wstring(count) + (count == 1 ? L" command-line argument" : L" command-line arguments") +
           L" the launcher does not know.";
}
