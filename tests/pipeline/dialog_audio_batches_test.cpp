#include "pipeline/dialog_audio_batches.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::wstring> sources_of(std::size_t count, std::size_t name_length = 8) {
    std::vector<std::wstring> sources;
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring name = std::to_wstring(i);
        name.resize(name_length, L'x');
        sources.push_back(L"C:\\Game\\Dialog\\" + name + L".wav");
    }
    return sources;
}

std::vector<std::size_t> sizes_of(const std::vector<dialog_batch>& plan) {
    std::vector<std::size_t> sizes;
    for (const dialog_batch& b : plan) sizes.push_back(b.count);
    return sizes;
}

// Whether every batch's whole command line, program included, stays within the budget.
bool every_line_fits(const std::vector<std::wstring>& sources, std::size_t program_length,
                     const std::vector<dialog_batch>& plan) {
    for (const dialog_batch& b : plan) {
        if (program_length + 3 + dialog_batch_arguments(sources, b).size() > batch_command_budget) return false;
    }
    return true;
}

}  // namespace

TEST(DialogAudioBatches, RunsAtOnceFollowTheProcessorsAndTheWork) {
    constexpr std::uint64_t mib = 1 << 20;
    constexpr std::uint64_t wav_2s = 352844;  // 2 s of stereo 16-bit 44.1 kHz
    const struct {
        std::uint32_t processors;
        std::uint64_t bytes;
        std::size_t runs;
    } rows[] = {
        {0, 100 * mib, 1},  // no processor count: one run
        {1, 100 * mib, 1},
        {8, 100 * mib, 8},
        {1000, 1000 * mib, max_runs_at_once},
        {15, 0, 1},                             // nothing to convert, or files of no bytes
        {15, 1, 1},
        {15, min_bytes_per_run, 1},
        {15, min_bytes_per_run + 1, 2},         // a part pays for a run of its own
        {15, 40 * wav_2s, 4},                   // a small dialog set: a few runs, not one per processor
        {15, 400 * wav_2s, 15},                 // a large one: every processor
        {2, 40 * wav_2s, 2},
        {64, 10000 * mib, max_runs_at_once},
        {15, ~std::uint64_t{0}, 15},            // no overflow on the largest count
    };
    for (const auto& r : rows) {
        EXPECT_EQ(conversion_runs_at_once(r.processors, r.bytes), r.runs) << r.processors << " processors, " << r.bytes
                                                                          << " bytes";
    }
}

TEST(DialogAudioBatches, OneEvenBatchPerRunUnlessTheLineOrTheOpenFilesForbid) {
    struct row {
        std::size_t files;
        std::size_t runs;
        std::size_t name_length;
        std::size_t program_length;
        std::vector<std::size_t> sizes;
    };
    const row rows[] = {
        {0, 2, 8, 20, {}},
        {1, 8, 8, 20, {1}},
        {3, 8, 8, 20, {1, 1, 1}},
        {5, 2, 8, 20, {3, 2}},
        {40, 2, 8, 20, {20, 20}},
        {40, 1, 8, 20, {40}},
        {33, 2, 8, 20, {17, 16}},
        {7, 0, 8, 20, {7}},  // no processor count: one run
        {1000, 8, 8, 20, std::vector<std::size_t>(8, 125)},
        // Two runs of 300 would each hold more files open than a run may: two rounds.
        {600, 2, 8, 20, {150, 150, 150, 150}},
        // Paths as long as a player's: two runs of 200 would not fit the system's
        // line, so two rounds of two.
        {400, 2, 40, 60, {100, 100, 100, 100}},
        // Paths of about 1000 units: about 15 files fit a line.
        {40, 1, 980, 200, {14, 14, 12}},
        {40, 2, 980, 200, {10, 10, 10, 10}},
        // The longest paths and program path.
        {40, 1, 1016, 1039, {14, 14, 12}},
    };
    for (const row& r : rows) {
        const std::vector<std::wstring> sources = sources_of(r.files, r.name_length);
        const std::vector<dialog_batch> plan = plan_dialog_batches(sources, r.program_length, r.runs);
        EXPECT_EQ(sizes_of(plan), r.sizes) << r.files << " files, " << r.runs << " runs, names of " << r.name_length;
        EXPECT_TRUE(every_line_fits(sources, r.program_length, plan)) << r.files << " files, names of " << r.name_length;
        // Consecutive, in folder order, every file once.
        std::size_t next = 0;
        for (const dialog_batch& b : plan) {
            EXPECT_EQ(b.first, next);
            next += b.count;
        }
        EXPECT_EQ(next, r.files);
    }
}

TEST(DialogAudioBatches, ArgumentsMapEachInputToItsOwnTemporaryFile) {
    const std::vector<std::wstring> sources = {L"C:\\D\\a.wav", L"C:\\D\\b c.wav", L"C:\\D\\d.wav"};
    EXPECT_EQ(dialog_batch_arguments(sources, dialog_batch{1, 2}),
              L"-y -hide_banner -nostdin -v error -nostats -filter_threads 1 -i \"C:\\D\\b c.wav\" -i \"C:\\D\\d.wav\""
              L" -map 0:a -ac 1 -ar 22050 -c:a pcm_s16le -f wav \"C:\\D\\b c.wav.tmp\""
              L" -map 1:a -ac 1 -ar 22050 -c:a pcm_s16le -f wav \"C:\\D\\d.wav.tmp\"");
    EXPECT_EQ(dialog_file_arguments(sources[0]),
              L"-y -hide_banner -nostdin -v error -nostats -i \"C:\\D\\a.wav\" -ac 1 -ar 22050 -c:a pcm_s16le"
              L" -f wav \"C:\\D\\a.wav.tmp\"");
    EXPECT_EQ(dialog_temp_path(std::wstring(1037, L'a')).size(), 1039u);
}
