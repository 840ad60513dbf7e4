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
    // Opens `path` for writing and installs the trace sink; false with a message when it cannot.
    bool Open(const std::string& path, const dn::World& world, std::string& error);
    void Close();

  private:
    std::FILE* file_ = nullptr;
};

}  // namespace deepnib
