#pragma once
// Makes saves durable off the frame thread. The frame thread hands over the text of a file, or a way to
// make it that the writer runs on its own thread; one writer thread writes it with DurableFile (temporary
// file, flush, rename, folder flush).
//
// Guarantees:
// - Writes happen in the order they were queued; for one file the newest text wins, so a text that was
//   queued but not yet started is replaced by a newer one and never written. A text to be made counts as
//   a text queued when QueueMade() was called.
// - A text equal to the file's last text (written, or queued and still waiting) is not written again.
// - Wait() returns once everything queued before it has been written or has failed. Failures are kept, in
//   order, until Wait() or TakeErrors() hands them back: the writer thread itself never logs.
// - The thread starts with the first Queue() of a process (a child forked after it starts its own); the
//   destructor writes what is queued, then stops it. A build without threads (the web page) writes in
//   Queue() itself.
// - An idle writer sleeps, and the queue that finds it asleep wakes it, so its write starts at once. Play
//   queues its periodic save once the frame is done (SaveManager::MakeDueSave), so that wake, and the
//   write, fall in the frame's slack.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace deepnib {

class SaveWriter {
  public:
    // How a file is made durable; DurableFile::Write unless a test watches the writes.
    using WriteFile = std::function<bool(const std::string& folder, const std::string& name,
                                         const std::string& text, std::string& error)>;
    explicit SaveWriter(WriteFile write = {});
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Queue(const std::string& folder, const std::string& name, std::string text);
    // The text made on the writer's thread, just before it is written: make(text) fills it, or returns false
    // when there is nothing new to write. It must be safe to call on another thread; in a build without
    // threads it runs in QueueMade() itself.
    using MakeText = std::function<bool(std::string& text)>;
    void QueueMade(const std::string& folder, const std::string& name, MakeText make);
    // See above; when it returns, a started writer is asleep, so the next Queue() wakes it.
    std::vector<std::string> Wait();
    std::vector<std::string> TakeErrors();
    // Forgets the file's last text, so the next Queue() writes it whatever it holds: for when the file on
    // disk was read, moved or replaced behind the writer's back.
    void Forget(const std::string& folder, const std::string& name);

    std::uint64_t FilesWritten() const;  // durable writes finished, for tests and benchmarks
    std::uint64_t Skipped() const;       // texts dropped because they matched the file's last one
    std::uint64_t Wakes() const;         // times a Queue() had to wake a sleeping writer

  private:
    struct Job {
        std::string folder, name, text;
        MakeText make;            // when set, makes text before the write
        std::uint64_t order = 0;  // when it was first queued
        bool queued = false;      // waiting to be written; a file's job is kept between writes
    };
    const std::string& PathOf(const std::string& folder, const std::string& name);  // in path_; lock held
    // The file's job, queued if it was not; the lock is held.
    Job& PendingJob(const std::string& path, const std::string& folder, const std::string& name);
    void Hand(std::unique_lock<std::mutex>& lock);  // to the writer thread, or written now without one
    void Run();
    void WriteNext(std::unique_lock<std::mutex>& lock);  // the oldest pending job; the lock is held on entry

    WriteFile write_;
    mutable std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::map<std::string, Job> jobs_;             // by path, the newest text of each file
    std::size_t queued_ = 0;                      // jobs waiting to be written
    std::string path_;                            // PathOf's buffer
    std::map<std::string, std::string> current_;  // by path, the last text queued (written or waiting)
    std::vector<std::string> errors_;
    std::unique_ptr<std::thread> thread_;
    int owner_ = 0;  // the process that started the thread
    std::uint64_t nextOrder_ = 0;
    std::uint64_t written_ = 0, skipped_ = 0, wakes_ = 0;
    bool busy_ = false;
    bool asleep_ = false;  // the writer waits for work
    bool stop_ = false;
};

}  // namespace deepnib
