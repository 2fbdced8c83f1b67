#pragma once
// Which language the window speaks, from the [launcher] setting `language`
// and the user's Windows display language.
#include <string>
#include <string_view>
#include <vector>

// `setting` "auto" (or empty) takes `user_tag` (such as "de-AT"), any other
// value is a tag that wins over it. The tag is looked up as it is, then as
// its neutral language ("de"), each without regard to case and with _ taken
// for -; without a match the window speaks English ("en").
std::string choose_language(std::wstring_view setting, std::wstring_view user_tag,
                            const std::vector<std::string>& available);
