#include "platform/net/NetworkStatus.h"
#include "platform/ProcessState.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <chrono>

namespace dn {

namespace {

using Clock = std::chrono::steady_clock;

// Called every frame: one getifaddrs per second is the whole cost; other calls read the cached answer.
constexpr Clock::duration kProbeInterval = std::chrono::seconds(1);

std::optional<bool> gOverride;
std::optional<Clock::time_point> gLastProbe;
bool gCached = false;
NetworkProbe gProbe;

#ifdef __EMSCRIPTEN__
// A page cannot see the interfaces; the browser says whether the device is online.
bool ProbeInterfaces() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}
#else
bool ProbeInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* it = list; it && !reachable; it = it->ifa_next) {
        // An interface that is up but has no IP address (a cable with no DHCP lease yet) cannot carry a
        // request.
        if (!it->ifa_addr || (it->ifa_addr->sa_family != AF_INET && it->ifa_addr->sa_family != AF_INET6))
            continue;
        const unsigned flags = it->ifa_flags;
        reachable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return reachable;
}
#endif

}  // namespace

bool NetworkReachable() {
    if (gOverride) return *gOverride;
    const Clock::time_point now = gProbe.now ? gProbe.now() : Clock::now();
    if (!gLastProbe || now - *gLastProbe >= kProbeInterval) {
        gCached = gProbe.interfacesUp ? gProbe.interfacesUp() : ProbeInterfaces();
        gLastProbe = now;
    }
    return gCached;
}

void SetNetworkOverride(std::optional<bool> v) {
    gOverride = v;
    gLastProbe.reset();
}

void SetNetworkProbe(NetworkProbe probe) {
    gProbe = std::move(probe);
    gLastProbe.reset();
}

namespace {
[[maybe_unused]] const bool kNetworkRegistered = ProcessState::Register("network", [] {
    SetNetworkOverride(std::nullopt);
    SetNetworkProbe({});
});
}  // namespace

}  // namespace dn
