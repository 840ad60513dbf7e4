#pragma once
// Whether the device has a network to send requests on. Main thread only.

#include <optional>

namespace dn {

// True when a non-loopback interface is up, running and has an IPv4 or IPv6 address. The interfaces are
// probed at most once a second; calls in between return the last answer, so calling it every frame is cheap.
bool NetworkReachable();
// A value fixes the answer (headless runs, tests); nullopt goes back to probing, afresh, at the next call.
void SetNetworkOverride(std::optional<bool> v);

}  // namespace dn
