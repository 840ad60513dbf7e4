#pragma once
// What every HttpClient backend does alike before a request leaves: the trace line, and the check that a
// header cannot smuggle in another.
#include <string>
#include <utility>
#include <vector>

namespace dn {

// The opening of every POST. First the trace line (kind "http", name "POST", [path]) when a trace is on: the
// path only, as the host and port differ between runs and the body may carry device identifiers. Then what
// a request must be before it may leave: an http:// or https:// address, and header names that are not
// empty and hold no ':', with no line break in a name or value, so no header can smuggle in another. The
// error that refuses it, or "" when it may go.
std::string OpenPost(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);

}  // namespace dn
