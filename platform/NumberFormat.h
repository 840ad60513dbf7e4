#pragma once
// Number text for the screen, matching the engine's float formatting: a float carries at most 7 significant
// digits, so it is rounded to 7 first and then formatted. The decimal separator is always '.', whatever the
// device locale. Needs the standard library only.

#include <string>

namespace dn {

std::string FormatGeneral(float value);  // no trailing zeros: 12.5 → "12.5", 250 → "250", 0.3 → "0.3"
std::string FormatFixed(float value, int decimals);  // exactly `decimals` (0..15) places, ties away from zero
std::string FormatInt(long long value);              // plain digits, no grouping: -1234 → "-1234"

// FormatGeneral keeps fixed notation while the decimal exponent is in [-4, 6] and switches to "1.5E+07" /
// "1E-05" outside it. NaN reads "NaN" and infinities "Infinity" / "-Infinity" in both float formats.
// FormatFixed prints a value that rounds to zero without a sign ("0.0", not "-0.0").

}  // namespace dn
