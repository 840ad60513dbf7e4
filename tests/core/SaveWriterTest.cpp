// The save writer's promises, watched through its write function: order, newest wins, no rewrite of an
// unchanged text, failures handed back to the frame thread.
#include "game/core/SaveWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Threads.h"

using namespace deepnib;

namespace {

// Records every write; the first one can be held until the test lets it go, so texts pile up behind it.
struct Disk {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> written;  // "name=text"
    bool holdFirst = false, firstStarted = false, released = false;
    std::string failName;  // writes to this file fail

    SaveWriter::WriteFile Writer() {
        return
            [this](const std::string&, const std::string& name, const std::string& text, std::string& error) {
                std::unique_lock lock(mutex);
                if (holdFirst && !firstStarted) {
                    firstStarted = true;
                    changed.notify_all();
                    changed.wait(lock, [this] { return released; });
                }
                if (name == failName) {
                    error = name + ": the disk is full";
                    return false;
                }
                written.push_back(name + "=" + text);
                changed.notify_all();
                return true;
            };
    }
    void WaitUntilFirstStarted() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return firstStarted; });
    }
    void WaitForWrites(size_t count) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this, count] { return written.size() >= count; });
    }
    void Release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(SaveWriterTest, TheNewestTextOfAFileWinsAndFilesKeepTheirOrder) {
    Disk disk;
    disk.holdFirst = true;
    SaveWriter writer(disk.Writer());
    writer.Queue("/d", "a", "1");
    disk.WaitUntilFirstStarted();  // "a=1" is being written
    writer.Queue("/d", "a", "2");
    writer.Queue("/d", "b", "x");
    writer.Queue("/d", "a", "3");  // replaces "2", which never started
    disk.Release();
    EXPECT_TRUE(writer.Wait().empty());
    EXPECT_EQ(disk.written, (std::vector<std::string>{"a=1", "a=3", "b=x"}))
        << "a file keeps the place of its first queued text; its newest text is what lands";
    EXPECT_EQ(writer.FilesWritten(), 3u);
}

// A text to be made is made on the writer's thread just before its write. It takes the place of the text
// queued before it and gives way to one queued after; made, it is skipped when unchanged, and a maker with
// nothing new writes nothing.
TEST(SaveWriterTest, AMadeTextIsMadeByTheWriterAndCountsAsQueuedWhenAsked) {
    Disk disk;
    disk.holdFirst = true;
    SaveWriter writer(disk.Writer());
    int makes = 0;
    std::thread::id madeOn;
    auto make = [&](std::string text) {
        return [&makes, &madeOn, text](std::string& out) {
            ++makes;
            madeOn = std::this_thread::get_id();
            out = text;
            return true;
        };
    };
    writer.Queue("/d", "a", "1");
    disk.WaitUntilFirstStarted();
    writer.QueueMade("/d", "a", make("2"));
    writer.Queue("/d", "a", "3");  // newer than the text still to be made, which is never made
    writer.Queue("/d", "b", "x");
    writer.QueueMade("/d", "b", make("y"));  // newer than "x"
    disk.Release();
    EXPECT_TRUE(writer.Wait().empty());
    EXPECT_EQ(disk.written, (std::vector<std::string>{"a=1", "a=3", "b=y"}));
    EXPECT_EQ(makes, 1);
    if constexpr (dn::kThreadsAvailable) {
        EXPECT_NE(madeOn, std::this_thread::get_id());
    }

    writer.QueueMade("/d", "b", make("y"));
    writer.Wait();
    EXPECT_EQ(writer.Skipped(), 1u) << "the made text is the file's last one";
    writer.QueueMade("/d", "b", [](std::string&) { return false; });
    writer.Wait();
    EXPECT_EQ(disk.written.size(), 3u);
    EXPECT_EQ(writer.Skipped(), 1u) << "nothing made is nothing skipped";
    writer.Queue("/d", "b", "y");
    writer.Wait();
    EXPECT_EQ(writer.Skipped(), 2u) << "a queued text equal to the made one is skipped too";
}

TEST(SaveWriterTest, AnUnchangedTextIsNotWrittenAgainUnlessForgotten) {
    Disk disk;
    SaveWriter writer(disk.Writer());
    writer.Queue("/d", "a", "same");
    writer.Wait();
    writer.Queue("/d", "a", "same");
    writer.Queue("/d", "a", "same");
    writer.Wait();
    EXPECT_EQ(disk.written.size(), 1u);
    EXPECT_EQ(writer.Skipped(), 2u);
    writer.Forget("/d", "a");  // the file was replaced behind the writer's back
    writer.Queue("/d", "a", "same");
    writer.Wait();
    EXPECT_EQ(disk.written.size(), 2u);
}

TEST(SaveWriterTest, AFailureIsHandedBackOnceAndTheSameTextIsTriedAgain) {
    Disk disk;
    disk.failName = "a";
    SaveWriter writer(disk.Writer());
    writer.Queue("/d", "a", "t");
    const std::vector<std::string> errors = writer.Wait();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "a: the disk is full");
    EXPECT_TRUE(writer.TakeErrors().empty()) << "each failure is handed back once";
    disk.failName.clear();
    writer.Queue("/d", "a", "t");  // the file still holds its old text, so this one is written
    EXPECT_TRUE(writer.Wait().empty());
    EXPECT_EQ(disk.written, (std::vector<std::string>{"a=t"}));
}

// An idle writer sleeps, and each queue that finds it asleep wakes it: every save is written with no Wait()
// to hurry it. Wait() returns only once the writer has gone back to sleep, so each queue after the first
// (which starts the writer) finds it asleep.
TEST(SaveWriterTest, AQueueWakesTheSleepingWriter) {
    if constexpr (!dn::kThreadsAvailable) GTEST_SKIP() << "no writer thread in this build";
    Disk disk;
    SaveWriter writer(disk.Writer());
    for (int i = 0; i < 5; ++i) {
        writer.Queue("/d", "a", std::to_string(i));
        disk.WaitForWrites(size_t(i) + 1);
        writer.Wait();
    }
    EXPECT_EQ(disk.written.back(), "a=4");
    EXPECT_EQ(writer.FilesWritten(), 5u);
    EXPECT_EQ(writer.Wakes(), 4u);
}

TEST(SaveWriterTest, DestroyingItWritesWhatIsQueued) {
    Disk disk;
    {
        SaveWriter writer(disk.Writer());
        for (int i = 0; i < 5; ++i) writer.Queue("/d", "f" + std::to_string(i), "t");
    }
    EXPECT_EQ(disk.written.size(), 5u);
}

}  // namespace
