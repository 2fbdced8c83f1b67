#include "pipeline/dialog_audio_batches.h"

#include <gtest/gtest.h>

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

}  // namespace

TEST(DialogAudioBatches, RunsAtOnceFollowTheProcessors) {
    EXPECT_EQ(conversion_runs_at_once(0), 1u);
    EXPECT_EQ(conversion_runs_at_once(1), 1u);
    EXPECT_EQ(conversion_runs_at_once(8), 8u);
    EXPECT_EQ(conversion_runs_at_once(1000), max_runs_at_once);
}

TEST(DialogAudioBatches, FilesAreSharedEvenlyInFewRounds) {
    struct row {
        std::size_t files;
        std::size_t runs;
        std::vector<std::size_t> sizes;
    };
    const row rows[] = {
        {0, 2, {}},
        {1, 8, {1}},
        {3, 8, {1, 1, 1}},
        {5, 2, {3, 2}},
        {40, 2, {10, 10, 10, 10}},       // two rounds of two runs
        {40, 1, {14, 14, 12}},
        {32, 2, {16, 16}},
        {33, 2, {9, 9, 9, 6}},
        {1000, 8, std::vector<std::size_t>(62, 16)},  // 992 ...
        {7, 0, {7}},                      // no processor count: one run
    };
    for (const row& r : rows) {
        std::vector<std::size_t> expected = r.sizes;
        if (r.files == 1000) expected.push_back(8);  // ... and the rest
        const std::vector<dialog_batch> plan = plan_dialog_batches(sources_of(r.files), 20, r.runs);
        EXPECT_EQ(sizes_of(plan), expected) << r.files << " files, " << r.runs << " runs";
        // Consecutive, in folder order, every file once.
        std::size_t next = 0;
        for (const dialog_batch& b : plan) {
            EXPECT_EQ(b.first, next);
            next += b.count;
        }
        EXPECT_EQ(next, r.files);
    }
}

TEST(DialogAudioBatches, LongPathsCloseABatchWithinTheBudget) {
    // Paths of about 300 units: each file takes about 650 units of the line.
    const std::vector<std::wstring> sources = sources_of(12, 280);
    const std::wstring program(200, L'p');
    const std::vector<dialog_batch> plan = plan_dialog_batches(sources, program.size(), 1);
    EXPECT_GT(plan.size(), 2u);
    for (const dialog_batch& b : plan) {
        const std::size_t line = program.size() + 3 + dialog_batch_arguments(sources, b).size();
        EXPECT_LE(line, batch_command_budget);
        // The next file would not have fitted.
        if (b.first + b.count < sources.size()) {
            const dialog_batch longer{b.first, b.count + 1};
            EXPECT_GT(program.size() + 3 + dialog_batch_arguments(sources, longer).size(), batch_command_budget);
        }
    }
    // Files with the longest paths and the longest program path: one a run.
    const std::wstring longest = L"C:\\" + std::wstring(1032, L'a') + L".wav";
    EXPECT_EQ(sizes_of(plan_dialog_batches({longest, longest}, 1039, 1)), (std::vector<std::size_t>{1, 1}));
}

TEST(DialogAudioBatches, ArgumentsMapEachInputToItsOwnTemporaryFile) {
    const std::vector<std::wstring> sources = {L"C:\\D\\a.wav", L"C:\\D\\b c.wav", L"C:\\D\\d.wav"};
    EXPECT_EQ(dialog_batch_arguments(sources, dialog_batch{1, 2}),
              L"-y -hide_banner -nostdin -v error -nostats -i \"C:\\D\\b c.wav\" -i \"C:\\D\\d.wav\""
              L" -map 0:a -ac 1 -ar 22050 -c:a pcm_s16le -f wav \"C:\\D\\b c.wav.tmp\""
              L" -map 1:a -ac 1 -ar 22050 -c:a pcm_s16le -f wav \"C:\\D\\d.wav.tmp\"");
    EXPECT_EQ(dialog_file_arguments(sources[0]),
              L"-y -hide_banner -nostdin -v error -nostats -i \"C:\\D\\a.wav\" -ac 1 -ar 22050 -c:a pcm_s16le"
              L" -f wav \"C:\\D\\a.wav.tmp\"");
    EXPECT_EQ(dialog_temp_path(std::wstring(1037, L'a')).size(), 1039u);
}
