// Files hashed on several threads: each result where its path is, as one by
// one, whatever order the threads finish in; a failure and a stop end the
// run the way a one-by-one reading would have met them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/file_hash_win32.h"
#include "support/temp_dir_win32.h"

namespace {

struct hashed_tree {
    temp_dir dir;
    std::vector<std::wstring> paths;
    std::uint64_t bytes = 0;
};

// 40 files, some of several buffers, the one at missing_at never written.
void make_files(hashed_tree* tree, std::size_t missing_at) {
    for (std::size_t i = 0; i < 40; ++i) {
        tree->paths.push_back(tree->dir / (L"f" + std::to_wstring(i)));
        if (i == missing_at) continue;
        const std::size_t size = i % 7 == 0 ? (3u << 20) + i : i * 1000;
        ASSERT_TRUE(write_bytes(tree->paths.back(), std::string(size, static_cast<char>('a' + i % 26))));
        tree->bytes += size;
    }
}

TEST(HashFiles, ResultsInOrderFirstFailureAndStop) {
    hashed_tree tree;
    const std::size_t missing = 17;
    ASSERT_NO_FATAL_FAILURE(make_files(&tree, missing));
    std::vector<file_hash> one_by_one(tree.paths.size());
    std::vector<char> buffer;
    for (std::size_t i = 0; i < tree.paths.size(); ++i) {
        if (i != missing) ASSERT_TRUE(hash_file(tree.paths[i], nullptr, &buffer, &one_by_one[i]));
    }

    // Going on past a failure: every other file read, the progress whole.
    std::vector<hashed_file> results;
    std::uint64_t told = 0;
    hash_files(tree.paths, nullptr, false, &results, [&](std::uint64_t bytes) { told += bytes; });
    ASSERT_EQ(results.size(), tree.paths.size());
    for (std::size_t i = 0; i < tree.paths.size(); ++i) {
        if (i == missing) {
            EXPECT_FALSE(results[i].read);
            EXPECT_EQ(results[i].error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
            continue;
        }
        ASSERT_TRUE(results[i].read) << i;
        EXPECT_EQ(results[i].hash.bytes, one_by_one[i].bytes) << i;
        EXPECT_EQ(results[i].hash.digest, one_by_one[i].digest) << i;
    }
    EXPECT_EQ(told, tree.bytes);

    // Ending at the first failure: everything before it is still read.
    hash_files(tree.paths, nullptr, true, &results);
    for (std::size_t i = 0; i < missing; ++i) {
        ASSERT_TRUE(results[i].read) << i;
        EXPECT_EQ(results[i].hash.digest, one_by_one[i].digest) << i;
    }
    EXPECT_FALSE(results[missing].read);
    EXPECT_EQ(results[missing].error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // A stop already set: nothing is read, the first file says why.
    HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    hash_files(tree.paths, stop, false, &results);
    CloseHandle(stop);
    EXPECT_EQ(results[0].error, static_cast<DWORD>(ERROR_CANCELLED));
    for (const hashed_file& result : results) EXPECT_FALSE(result.read);
}

}  // namespace
