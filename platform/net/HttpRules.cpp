/*
 * Settles whether a POST may leave, answering with an error text or an empty string, after
 * recording it in the trace.
 */
#include "platform/net/HttpRules.h"

#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Trace.h"

namespace dn {

namespace {

void TracePost(const std::string& url) {
    if (!Trace::Enabled()) return;
    const size_t scheme = url.find("://");
    const size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    Trace::Record("http", "POST",
                  nlohmann::json::array({path == std::string::npos ? "/" : url.substr(path)}));
}

bool ValidHeader(std::string_view name, std::string_view value) {
    const auto breaks = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
    return !name.empty() && name.find(':') == std::string_view::npos && !breaks(name) && !breaks(value);
}

}  // namespace

std::string OpenPost(const std::string& url,
                     const std::vector<std::pair<std::string, std::string>>& headers) {
    // Traced before the checks, so a refused request leaves its line too.
    TracePost(url);
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        return "only http:// and https:// addresses are requested";
    for (const auto& [name, value] : headers)
        if (!ValidHeader(name, value)) return "header \"" + name + "\" is not a valid header name and value";
    return {};
}

}  // namespace dn
