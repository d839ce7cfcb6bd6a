/*
 * Runs one job at a time on its own std::jthread, while a QTimer on the UI thread calls deliver()
 * every 50 milliseconds. Each launch, stop and requestStop raises a generation counter. The job's
 * end step is posted back as a queued call carrying the generation it was launched with, so an end
 * step from a stopped or replaced job finds a newer generation and does nothing.
 */
#include "mainwindow/WorkerThread.h"

#include <utility>

namespace korvane {
namespace {

constexpr int kCollectMilliseconds = 50;

}  // namespace

WorkerThread::WorkerThread(QObject* parent) : QObject(parent) {
    collector_.setInterval(kCollectMilliseconds);
    connect(&collector_, &QTimer::timeout, this, [this] { deliver(); });
}

void WorkerThread::stop() {
    if (!running())
        return;
    // Raising the generation before the join makes an end step the job already queued return at
    // once, without joining or delivering.
    ++generation_;
    thread_.request_stop();
    thread_.join();
    collector_.stop();
}

void WorkerThread::requestStop() {
    if (!running())
        return;
    ++generation_;
    thread_.request_stop();
    collector_.stop();
}

void WorkerThread::launch(std::function<EndStep(std::stop_token)> job) {
    const unsigned generation = ++generation_;
    jobReturned_ = false;
    collector_.start();
    thread_ = std::jthread([this, generation, job = std::move(job)](std::stop_token stop) {
        EndStep end = job(stop);
        jobReturned_ = true;
        QMetaObject::invokeMethod(
            this,
            [this, generation, end = std::move(end)] {
                // A job stopped meanwhile, or replaced by a newer one, has no end to show.
                if (generation != generation_)
                    return;
                // The job has already returned, so this join waits only for the thread to leave
                // its lambda; running() then turns false.
                thread_.join();
                collector_.stop();
                deliver();
                end();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace korvane
