#pragma once
// What every HttpClient backend does alike before a request leaves: the trace line, and the check that a
// header cannot smuggle in another.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dn {

// Records the request in the trace (kind "http", name "POST", [path]) when a trace is on. The path only: the
// host and port differ between runs, and the body may carry device identifiers.
void TracePost(const std::string& url);
// A header name that is not empty and holds no ':', and a name and value without line breaks.
bool ValidHeader(std::string_view name, std::string_view value);
// The opening of every POST: the trace line, then what a request must be before it may leave: an http:// or
// https:// address and headers that cannot smuggle in another. The error that refuses it, or "" when it may
// go.
std::string OpenPost(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers);

}  // namespace dn
