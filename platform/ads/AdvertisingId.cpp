/*
 * Keeps one process-wide source function for the advertising identifier and calls it afresh on
 * each query, without caching its answer.
 */
#include "platform/ads/AdvertisingId.h"

namespace dn {

namespace {
std::function<std::string()>& Source() {
    static std::function<std::string()> source;
    return source;
}
}  // namespace

std::string AdvertisingIdentifier() {
    return Source() ? Source()() : std::string();
}

void SetAdvertisingIdSource(std::function<std::string()> source) {
    Source() = std::move(source);
}

}  // namespace dn
