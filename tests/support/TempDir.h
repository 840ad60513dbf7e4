#pragma once
// A fresh folder of its own under the system's temporary folder, made with mkdtemp (so tests running at once
// never share one) and removed with everything in it when the object goes. Tests, the scenario runner and the
// fuzz targets all use it; a folder that cannot be made stops the process with the reason.
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace dn::test {

class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "dn") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a temporary folder %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::abort();
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!keep_) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Leaves the folder in place when the object goes, for looking at after a failure.
    void Keep() { keep_ = true; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    bool keep_ = false;
};

}  // namespace dn::test
