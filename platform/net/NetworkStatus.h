#pragma once
// Whether the device has a network to send requests on. Main thread only.

#include <chrono>
#include <functional>
#include <optional>

namespace dn {

// True when a non-loopback interface is up, running and has an IPv4 or IPv6 address (in a browser: when it
// says it is online). The interfaces are probed at most once a second; calls in between return the last
// answer, so calling it every frame is cheap.
bool NetworkReachable();
// A value fixes the answer (headless runs, tests); nullopt goes back to probing, afresh, at the next call.
void SetNetworkOverride(std::optional<bool> v);

// What answers the question and when: the interfaces and the steady clock, unless a test puts in its own
// (an empty member brings back the real one). The cached answer is dropped.
struct NetworkProbe {
    std::function<bool()> interfacesUp;
    std::function<std::chrono::steady_clock::time_point()> now;
};
void SetNetworkProbe(NetworkProbe probe);

}  // namespace dn
