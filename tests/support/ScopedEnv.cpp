/*
 * Both helpers change process-wide state in the constructor and put the former state back in the
 * destructor, so nested objects must end in reverse order.
 */
#include "tests/support/ScopedEnv.h"

#include <algorithm>
#include <cstdlib>

namespace dn::test {

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
        hadValue_ = true;
        oldValue_ = old;
    }
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadValue_) {
        setenv(name_.c_str(), oldValue_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    SetLogSink(std::move(previous_));
}

int LogCapture::Count(const std::string& fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

}  // namespace dn::test
