#include "app/WindowRunner.h"

#include <cstdio>

namespace deepnib {

int RunWindow(const AppOptions&, const std::vector<ScriptCommand>*) {
    std::fprintf(stderr, "deepnib: this build has no window yet; run it with --headless\n");
    return 2;
}

}  // namespace deepnib
