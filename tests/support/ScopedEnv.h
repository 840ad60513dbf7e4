#pragma once
// Test helpers for what a test changes in the process: an environment variable, and where the log goes.
#include <string>
#include <vector>

#include "platform/Log.h"

namespace dn::test {

// Sets an environment variable for the life of the object and puts the old value back afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    bool hadValue_ = false;
    std::string oldValue_;
};

// Collects log lines while alive.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(const std::string& fragment) const;  // lines holding fragment

  private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace dn::test
