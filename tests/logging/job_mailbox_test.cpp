// The job's mailbox: what a job hands the window arrives whole, once, and
// in the order it was put, while the job and the window work at once.
#include "logging/job_mailbox.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(JobMailbox, ReportsArriveOnceInTheirOrderAcrossThreads) {
    job_mailbox mailbox;
    constexpr std::uint64_t count = 2000;
    std::thread job([&] {
        for (std::uint64_t i = 0; i < count; ++i) {
            job_report report;
            report.kind = i % 2 ? job_report_kind::progress : job_report_kind::phase;
            report.progress.done = i;
            if (i == count - 1) {
                report.kind = job_report_kind::verified;
                report.damaged = {L"app/a.bin", L"Dialog/b.wav"};
            }
            put_report(&mailbox, std::move(report));
        }
        mark_done(&mailbox);
    });
    std::vector<job_report> taken;
    bool done = false;
    while (!done) {
        done = is_done(&mailbox);  // read before the take: nothing put before done is left behind
        for (job_report& report : take_reports(&mailbox)) taken.push_back(std::move(report));
    }
    job.join();
    ASSERT_EQ(taken.size(), count);
    for (std::uint64_t i = 0; i < count; ++i) EXPECT_EQ(taken[i].progress.done, i);
    EXPECT_EQ(taken.back().damaged, (std::vector<std::wstring>{L"app/a.bin", L"Dialog/b.wav"}));
    EXPECT_TRUE(take_reports(&mailbox).empty()) << "taken twice";
}
