#pragma once
// What every HttpClient backend does alike before a request leaves: the trace line, and the check that a
// header cannot smuggle in another.
#include <string>
#include <string_view>

namespace dn {

// Records the request in the trace (kind "http", name "POST", [path]) when a trace is on. The path only: the
// host and port differ between runs, and the body may carry device identifiers.
void TracePost(const std::string& url);
// A header name that is not empty and holds no ':', and a name and value without line breaks.
bool ValidHeader(std::string_view name, std::string_view value);

}  // namespace dn
