#pragma once
// Opening a web address in the device's browser. Only http:// and https:// addresses without spaces or
// control characters are accepted; anything else is refused and logged.
//
// The process starts with an opener that only records the address (headless runs and tests must not start
// programs); the window build installs SystemBrowserOpener, which hands the address to xdg-open as one
// argument, never through a shell. Main thread only.
#include <functional>
#include <string>

namespace dn {

using UrlOpener = std::function<bool(const std::string& url)>;

// True when the address was handed to the opener and it accepted it.
bool OpenUrl(const std::string& url);
// Replaces the opener; an empty function restores the recording one.
void SetUrlOpener(UrlOpener opener);
// The last address accepted by OpenUrl, whichever opener took it ("" when none).
const std::string& LastOpenedUrl();
// Starts xdg-open with the address; false (logged) when it cannot be started.
bool SystemBrowserOpener(const std::string& url);

}  // namespace dn
