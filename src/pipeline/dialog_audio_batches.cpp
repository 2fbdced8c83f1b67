#include "pipeline/dialog_audio_batches.h"

#include <algorithm>

#include "common/text.h"
#include "logging/command_line.h"

namespace {

constexpr std::wstring_view quiet_options = L"-y -hide_banner -nostdin -v error -nostats";
constexpr std::wstring_view output_options = L"-ac 1 -ar 22050 -c:a pcm_s16le -f wav";
// A batch runs beside as many others as there are processors, so ffmpeg's
// own filter threads (a set for every input) would only compete with them;
// under Wine starting those threads costs more than the resampling they do
// (40 files in one process: 1.28 s with them, 0.92 s without). The output
// is the same, byte for byte. An ffmpeg too old to know the option fails the
// batch, and its files are then converted one at a time with the plain
// arguments.
constexpr std::wstring_view batch_options = L" -filter_threads 1";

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

std::size_t decimal_digits(std::size_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// Consecutive batches of at most per_batch files, each closed early when
// the next file would take its command line past the budget. lengths[k]:
// what file k adds to a line, but for the digits of its input number.
std::vector<dialog_batch> split_in_order(const std::vector<std::size_t>& lengths, std::size_t fixed,
                                         std::size_t per_batch) {
    std::vector<dialog_batch> plan;
    std::size_t next = 0;
    while (next < lengths.size()) {
        dialog_batch batch{next, 0};
        std::size_t length = fixed;
        while (batch.count < per_batch && next < lengths.size()) {
            const std::size_t more = lengths[next] + decimal_digits(batch.count);
            if (batch.count > 0 && length + more > batch_command_budget) break;
            length += more;
            ++batch.count;
            ++next;
        }
        plan.push_back(batch);
    }
    return plan;
}

}  // namespace

std::size_t conversion_runs_at_once(std::uint32_t logical_processors, std::uint64_t bytes) {
    const std::uint64_t worth = bytes / min_bytes_per_run + (bytes % min_bytes_per_run != 0);
    const std::uint64_t runs = std::min<std::uint64_t>({logical_processors, worth, max_runs_at_once});
    return static_cast<std::size_t>(std::max<std::uint64_t>(runs, 1));
}

std::vector<dialog_batch> plan_dialog_batches(const std::vector<std::wstring>& sources, std::size_t program_length,
                                              std::size_t runs_at_once) {
    const std::size_t total = sources.size();
    if (total == 0) return {};
    const std::size_t runs = std::max<std::size_t>(runs_at_once, 1);
    // "program" and the blank before the arguments
    const std::size_t fixed = program_length + 3 + quiet_options.size() + batch_options.size();
    std::vector<std::size_t> lengths;
    lengths.reserve(total);
    for (const std::wstring& source : sources) {
        lengths.push_back(input_part(source).size() + output_part(0, source).size() - 1);
    }
    // One more round at a time until the even share fits every run's line;
    // at one file a batch it always does.
    for (std::size_t batches = runs * ceil_div(total, runs * max_files_per_batch);; batches += runs) {
        std::vector<dialog_batch> plan = split_in_order(lengths, fixed, ceil_div(total, batches));
        if (plan.size() <= batches) return plan;
    }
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
    arguments += batch_options;
    for (std::size_t i = 0; i < batch.count; ++i) arguments += input_part(sources[batch.first + i]);
    for (std::size_t i = 0; i < batch.count; ++i) arguments += output_part(i, sources[batch.first + i]);
    return arguments;
}
