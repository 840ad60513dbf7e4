/*
 * Hands file texts from the frame thread to one writer thread, all under a single mutex. Queue and
 * QueueMade fill the file's job in jobs_, then Hand starts or wakes the thread, or writes on the
 * spot in a build without threads. Run sleeps until a job waits and calls WriteNext, which lets go
 * of the mutex while it makes and writes a text, so callers are not held up by the disk. current_
 * remembers the last text of each path and decides what is skipped, while queued_ and busy_
 * together tell Wait when nothing is left to do.
 */
#include "game/core/SaveWriter.h"

#include <unistd.h>

#include <utility>

#include "platform/DurableFile.h"
#include "platform/Threads.h"

namespace deepnib {

SaveWriter::SaveWriter(WriteFile write) : write_(std::move(write)) {
    // Calling an empty std::function throws, so a missing writer is replaced here and WriteNext
    // can call write_ without a test.
    if (!write_)
        write_ = [](const std::string& folder, const std::string& name, const std::string& text,
                    std::string& error) { return dn::DurableFile::Write(folder, name, text, error); };
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise the writer could test hasWork, miss the change and go to
        // sleep after the notify had passed.
        stop_ = true;
    }
    work_.notify_all();
    if (!thread_) return;
    // Run returns only when queued_ is 0, so this join also waits for every pending write.
    if (owner_ == ::getpid())
        thread_->join();
    else
        (void)thread_.release();  // a forked child's copy of its parent's thread, which does not run here
}

// The path is built in a kept buffer and a file's job stays in the map between writes, so queueing the same
// file again allocates nothing on the frame thread.
const std::string& SaveWriter::PathOf(const std::string& folder, const std::string& name) {
    return path_.assign(folder).append("/").append(name);
}

SaveWriter::Job& SaveWriter::PendingJob(const std::string& path, const std::string& folder,
                                        const std::string& name) {
    auto it = jobs_.find(path);
    if (it == jobs_.end()) it = jobs_.emplace(path, Job{}).first;
    Job& job = it->second;
    // A job that already waits keeps its place. With A queued as 0 and B as 1, queueing A again
    // changes A's text but leaves its order at 0, so A is still written before B.
    if (!job.queued) {
        job.queued = true;
        job.order = nextOrder_++;
        job.folder = folder;
        job.name = name;
        ++queued_;
    }
    return job;
}

void SaveWriter::Queue(const std::string& folder, const std::string& name, std::string text) {
    std::unique_lock lock(mutex_);
    const std::string& path = PathOf(folder, name);
    auto last = current_.find(path);
    if (last != current_.end() && last->second == text) {
        ++skipped_;
        return;
    }
    // Recorded before the write, so the same text queued again while this one waits is skipped
    // too. WriteNext takes the record back if the write fails.
    current_[path] = text;
    Job& job = PendingJob(path, folder, name);
    job.text = std::move(text);
    // Drops a maker left by an earlier QueueMade that has not started; WriteNext would otherwise
    // run it over this text.
    job.make = nullptr;
    Hand(lock);
}

void SaveWriter::QueueMade(const std::string& folder, const std::string& name, MakeText make) {
    std::unique_lock lock(mutex_);
    Job& job = PendingJob(PathOf(folder, name), folder, name);
    // make is handed an empty string, even if a queued text was still waiting in this job.
    // current_ is not touched, because the new text is unknown until WriteNext has made it.
    job.text.clear();
    job.make = std::move(make);
    Hand(lock);
}

void SaveWriter::Hand(std::unique_lock<std::mutex>& lock) {
    if constexpr (!dn::kThreadsAvailable) {
        // One thread: the write happens now, so everything queued is written when Queue returns.
        while (queued_ > 0) WriteNext(lock);
        return;
    }
    if (!thread_ || owner_ != ::getpid()) {
        // In a child forked from a process that had started the thread, that thread does not exist.
        if (thread_) (void)thread_.release();
        // After a fork these flags are copies that describe the parent's thread. A busy_ left true
        // would keep Wait waiting for a write that nobody here finishes.
        busy_ = false;
        asleep_ = false;
        owner_ = ::getpid();
        // The new thread stops at the mutex in Run until the unlock below, then finds queued_
        // above 0 and works without a notify.
        thread_ = std::make_unique<std::thread>([this] { Run(); });
    }
    // Read while the mutex is held. asleep_ stays true until the writer has the mutex again, so
    // two quick calls can both notify and both count as wakes.
    const bool wake = asleep_;
    if (wake) ++wakes_;
    lock.unlock();
    if (wake) work_.notify_one();
}

std::vector<std::string> SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    // queued_ drops as soon as a job is taken, before its write ends, so busy_ has to be tested as
    // well.
    idle_.wait(lock, [this] { return queued_ == 0 && !busy_; });
    return std::exchange(errors_, {});
}

void SaveWriter::Forget(const std::string& folder, const std::string& name) {
    std::lock_guard lock(mutex_);
    // The key must have the same form as PathOf's. Only the remembered text goes; a job already
    // waiting is still written.
    current_.erase(folder + "/" + name);
}

std::vector<std::string> SaveWriter::TakeErrors() {
    std::lock_guard lock(mutex_);
    return std::exchange(errors_, {});
}

std::uint64_t SaveWriter::FilesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::uint64_t SaveWriter::Skipped() const {
    std::lock_guard lock(mutex_);
    return skipped_;
}

std::uint64_t SaveWriter::Wakes() const {
    std::lock_guard lock(mutex_);
    return wakes_;
}

void SaveWriter::Run() {
    dn::LowerThisThreadsPriority();
    const auto hasWork = [this] { return stop_ || queued_ > 0; };
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!hasWork()) {
            asleep_ = true;
            work_.wait(lock, hasWork);
            asleep_ = false;
        }
        // stop_ alone does not end the loop: with two jobs waiting at shutdown, both are written
        // and the third pass returns.
        if (queued_ == 0) return;  // stopping, with everything written
        WriteNext(lock);
        if (queued_ == 0) idle_.notify_all();
    }
}

void SaveWriter::WriteNext(std::unique_lock<std::mutex>& lock) {
    // Scans all kept jobs for the lowest order among the queued ones: of 7 and 4, 4 goes first. At
    // least one job must be queued, or next stays at end() and is dereferenced below.
    auto next = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->second.queued && (next == jobs_.end() || it->second.order < next->second.order)) next = it;
    const std::string path = next->first;
    Job job;
    job.folder = next->second.folder;
    job.name = next->second.name;
    job.text.swap(next->second.text);
    job.make.swap(next->second.make);
    // From here the same file can be queued afresh during the write; it then gets a new order
    // number and a write of its own.
    next->second.queued = false;
    --queued_;
    // Set before the unlock, so Wait never sees an empty queue and an idle writer while this job
    // is still in hand.
    busy_ = true;
    lock.unlock();
    if (job.make) {
        const bool made = job.make(job.text);
        lock.lock();
        auto last = current_.find(path);
        if (!made || (last != current_.end() && last->second == job.text)) {
            if (made) ++skipped_;
            busy_ = false;
            return;
        }
        current_[path] = job.text;
        lock.unlock();
    }
    std::string error;
    const bool ok = write_(job.folder, job.name, job.text, error);
    // Both callers loop on queued_ and expect the mutex to be held again on return.
    lock.lock();
    busy_ = false;
    if (ok) {
        ++written_;
    } else {
        errors_.push_back(std::move(error));
        // The file still holds its old text, so the same text queued again must be written.
        auto last = current_.find(path);
        // Erased only if the failed text is still the latest. If "A" fails after "B" was queued,
        // current_ holds "B" and keeps it.
        if (last != current_.end() && last->second == job.text) current_.erase(last);
    }
}

}  // namespace deepnib
