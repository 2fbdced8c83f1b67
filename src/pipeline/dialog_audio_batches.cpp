#include "pipeline/dialog_audio_batches.h"

#include <algorithm>

#include "common/text.h"
#include "logging/command_line.h"

namespace {

constexpr std::wstring_view quiet_options = L"-y -hide_banner -nostdin -v error -nostats";
constexpr std::wstring_view output_options = L"-ac 1 -ar 22050 -c:a pcm_s16le -f wav";

std::wstring input_part(std::wstring_view source) {
    std::wstring part = L" -i";
    append_argument(&part, source);
    return part;
}

std::wstring output_part(std::size_t input, std::wstring_view source) {
    std::wstring part = L" -map " + std::to_wstring(input) + L":a ";
    part += output_options;
    append_argument(&part, dialog_temp_path(source));
    return part;
}

std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

std::size_t conversion_runs_at_once(std::uint32_t logical_processors) {
    return std::clamp<std::size_t>(logical_processors, 1, max_runs_at_once);
}

std::vector<dialog_batch> plan_dialog_batches(const std::vector<std::wstring>& sources, std::size_t program_length,
                                              std::size_t runs_at_once) {
    std::vector<dialog_batch> plan;
    const std::size_t total = sources.size();
    if (total == 0) return plan;
    const std::size_t runs = std::max<std::size_t>(runs_at_once, 1);
    const std::size_t rounds = ceil_div(total, runs * max_files_per_batch);
    const std::size_t per_batch = ceil_div(total, rounds * runs);
    // "program" and the blank before the arguments
    const std::size_t fixed = program_length + 3 + quiet_options.size();

    std::size_t next = 0;
    while (next < total) {
        dialog_batch batch{next, 0};
        std::size_t length = fixed;
        while (batch.count < per_batch && next < total) {
            const std::size_t more =
                input_part(sources[next]).size() + output_part(batch.count, sources[next]).size();
            if (batch.count > 0 && length + more > batch_command_budget) break;
            length += more;
            ++batch.count;
            ++next;
        }
        plan.push_back(batch);
    }
    return plan;
}

std::wstring dialog_temp_path(std::wstring_view source) {
    return cut_text(std::wstring(source) + L".tmp", path_capacity);
}

std::wstring dialog_file_arguments(std::wstring_view source) {
    std::wstring arguments(quiet_options);
    arguments += L" -i";
    append_argument(&arguments, source);
    arguments += L' ';
    arguments += output_options;
    append_argument(&arguments, dialog_temp_path(source));
    return arguments;
}

std::wstring dialog_batch_arguments(const std::vector<std::wstring>& sources, dialog_batch batch) {
    std::wstring arguments(quiet_options);
    for (std::size_t i = 0; i < batch.count; ++i) arguments += input_part(sources[batch.first + i]);
    for (std::size_t i = 0; i < batch.count; ++i) arguments += output_part(i, sources[batch.first + i]);
    return arguments;
}
