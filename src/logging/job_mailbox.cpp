#include "logging/job_mailbox.h"

#include <utility>

void put_report(job_mailbox* mailbox, job_report report) {
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    mailbox->reports.push_back(std::move(report));
}

std::vector<job_report> take_reports(job_mailbox* mailbox) {
    std::vector<job_report> taken;
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    taken.reserve(mailbox->reports.size());
    for (job_report& report : mailbox->reports) taken.push_back(std::move(report));
    mailbox->reports.clear();
    return taken;
}

void mark_done(job_mailbox* mailbox) {
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    mailbox->done = true;
}

bool is_done(job_mailbox* mailbox) {
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    return mailbox->done;
}
