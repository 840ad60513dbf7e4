#pragma once
// The device's advertising identifier. Linux has none, so the answer is empty unless a platform build (or a
// test) installs a source. Main thread only.
#include <functional>
#include <string>

namespace dn {

// The identifier, or empty text where the platform has none.
std::string AdvertisingIdentifier();
// Replaces the source; an empty function goes back to the platform's (none on Linux).
void SetAdvertisingIdSource(std::function<std::string()> source);

}  // namespace dn
