#pragma once
// Values of the kit's JSON reports.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kit {

// A float as the double nearest to its shortest decimal form, so a revenue of 0.012f is written 0.012 and not
// 0.012000000104308128. Non-finite values become 0.
double FloatJson(float value);
// A text, or null when it was never set.
nlohmann::ordered_json TextJson(const std::optional<std::string>& text);

}  // namespace kit
