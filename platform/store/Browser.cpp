/*
 * Filters addresses, passes the accepted ones to a replaceable opener and remembers the last one
 * it took. The opener and that address live in one static state, which the registered ProcessState
 * callback sets back to empty, so an installed opener has to be set again afterwards.
 */
#include "platform/store/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "platform/Log.h"
#include "platform/ProcessState.h"

extern char** environ;

namespace dn {

namespace {
struct BrowserState {
    UrlOpener opener;
    std::string last;
};
BrowserState& State() {
    static BrowserState state;
    return state;
}

bool Acceptable(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
    // Unsigned, so UTF-8 bytes from 0x80 up do not turn negative and get refused where char is
    // signed.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}
}  // namespace

bool OpenUrl(const std::string& url) {
    if (!Acceptable(url)) {
        DN_WARN(
            "browser: refused to open \"%s\": only http:// and https:// addresses without spaces are opened",
            url.c_str());
        return false;
    }
    BrowserState& s = State();
    bool ok = s.opener ? s.opener(url) : true;
    if (!ok) return false;
    s.last = url;
    DN_INFO("browser: opened %s", url.c_str());
    return true;
}

void SetUrlOpener(UrlOpener opener) {
    State().opener = std::move(opener);
}

const std::string& LastOpenedUrl() {
    return State().last;
}

bool SystemBrowserOpener(const std::string& url) {
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // The error is the return value, not errno. Success means only that the program started, as
    // its exit status is not examined.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        DN_WARN("browser: cannot start xdg-open to open %s: %s", url.c_str(), std::strerror(rc));
        return false;
    }
    // Some desktops keep xdg-open running until the browser window closes: reap it beside the frame, so the
    // game never waits for it and no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

namespace {
[[maybe_unused]] const bool kBrowserRegistered =
    ProcessState::Register("browser", [] { State() = BrowserState{}; });
}  // namespace

}  // namespace dn
