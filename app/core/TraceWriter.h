#pragma once
// Writes every traced happening as one JSON line: {"t", "frame", "kind", "name", "values"}.
#include <cstdio>
#include <string>

namespace dn {
class World;
}

namespace deepnib {

class TraceWriter {
  public:
    ~TraceWriter();
    // Opens `path` for writing and installs the trace sink; false with a message when it cannot. Only a
    // regular file (new or old) is written: not through a symbolic link, not into a FIFO or a device.
    bool Open(const std::string& path, const dn::World& world, std::string& error);
    // Removes the sink and closes the file; false with a message when any line could not be written (a
    // full disk), so a run never reports a trace it did not keep.
    bool Close(std::string& error);

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace deepnib
