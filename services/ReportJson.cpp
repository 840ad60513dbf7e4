/*
 * Converts values for the JSON reports, taking floats through their shortest decimal text and back
 * to a double.
 */
#include "services/ReportJson.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/FloatText.h"

namespace kit {

double FloatJson(float value) {
    if (!std::isfinite(value)) return 0.0;
    // One byte is held back for the terminator, which is written at the returned end because
    // strtod needs it.
    char buffer[32];
    *dn::WriteShortestFloat(buffer, buffer + sizeof buffer - 1, value) = '\0';
    return std::strtod(buffer, nullptr);
}

nlohmann::ordered_json TextJson(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace kit
