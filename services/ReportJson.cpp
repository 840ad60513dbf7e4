#include "services/ReportJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

double FloatJson(float value) {
    if (!std::isfinite(value)) return 0.0;
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    if (ec != std::errc()) return double(value);
    *end = '\0';
    return std::strtod(buffer, nullptr);
}

nlohmann::ordered_json TextJson(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}
