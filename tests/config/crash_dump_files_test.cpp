/*
 * Checks how crash dump names are built and recognised, and how the dumps to delete and the newest
 * one are chosen from a list of entries in memory.
 */
#include "config/crash_dump_files.h"

#include <gtest/gtest.h>

TEST(CrashDumpFiles, NamesAreTheTimeAndKindAndOnlyTheyCount) {
    EXPECT_EQ(crash_dump_name(2027, 1, 4, 13, 28, 11, false), L"qord-20270104-132811.dmp");
    EXPECT_EQ(crash_dump_name(2027, 1, 4, 13, 28, 11, true), L"qord-20270104-132811-hang.dmp");
    // The counter comes last, after the kind; the recogniser accepts it with or without "-hang",
    // but not a hyphen with no digits after it.
    EXPECT_EQ(crash_dump_name(2027, 1, 4, 13, 28, 11, true, 2), L"qord-20270104-132811-hang-2.dmp");
    struct row {
        const wchar_t* name;
        bool dump;
    };
    const row rows[] = {
        {L"qord-20270104-132811.dmp", true},       {L"QORD-20270104-132811-HANG.DMP", true},
        {L"qord-20270104-132811-3.dmp", true},     {L"qord-20270104-132811-hang-12.dmp", true},
        {L"qord-20270104-132811.dmp.qor-part", false}, {L"qord-2027014-132811.dmp", false},
        {L"qord-20270104_132811.dmp", false},      {L"qord-20270104-132811-.dmp", false},
        {L"qord-20270104-132811-x.dmp", false},    {L"other-20270104-132811.dmp", false},
        {L"qord-20270104-132811.txt", false},      {L"qord-.dmp", false},
    };
    for (const row& r : rows) EXPECT_EQ(is_crash_dump_name(r.name), r.dump) << r.name;
}

TEST(CrashDumpFiles, TheOldestGoAndTheNewestIsNamed) {
    // Each entry is name, bytes, time, and they are listed out of order on purpose, since age is
    // judged by the time and not by position.
    std::vector<crash_dump_entry> dumps = {
        {L"c.dmp", 30, 300}, {L"a.dmp", 10, 100}, {L"e.dmp", 50, 500}, {L"b2.dmp", 21, 200},
        {L"b1.dmp", 20, 200}, {L"d.dmp", 40, 400},
    };
    // The number is how many dumps to keep: of six, keeping 5 removes one and keeping 3 removes
    // three, oldest first.
    EXPECT_EQ(crash_dumps_to_remove(dumps, 5), std::vector<std::wstring>{L"a.dmp"});
    EXPECT_EQ(crash_dumps_to_remove(dumps, 3), (std::vector<std::wstring>{L"a.dmp", L"b1.dmp", L"b2.dmp"}));
    EXPECT_TRUE(crash_dumps_to_remove(dumps, 6).empty());
    ASSERT_TRUE(newest_crash_dump(dumps));
    EXPECT_EQ(newest_crash_dump(dumps)->name, L"e.dmp");
    EXPECT_EQ(newest_crash_dump(dumps)->bytes, 50u);
    EXPECT_FALSE(newest_crash_dump({}));
}
