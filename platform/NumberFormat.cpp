/*
 * Turns numbers into text; floats are first cut to seven significant decimal digits, then laid out
 * in general or fixed form. Both forms share ToSevenDigits, so FormatFixed rounds a second time,
 * on those digits and not on the binary value. NotFinite has to run before it, because NaN and
 * infinity print no digits to pick apart.
 */
#include "platform/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace dn {
namespace {

constexpr int kSignificant = 7;

// |value| rounded to 7 significant digits: digits[0].digits[1..] × 10^exponent, trailing zeros dropped.
struct Decimal {
    char digits[kSignificant];
    int count = 1;
    int exponent = 0;
    bool negative = false;
};

Decimal ToSevenDigits(float value) {
    Decimal d;
    d.negative = std::signbit(value);
    std::fill(std::begin(d.digits), std::end(d.digits), '0');
    if (value == 0.f) return d;
    // The exact binary value, correctly rounded at 60 places, so the 8th digit is read before any rounding
    // of our own has happened. to_chars gives what printf's "%.60e" gives at a fifth of the cost, where the
    // library has it (the web's does not).
    char text[96];
    const double magnitude = std::fabs(static_cast<double>(value));
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    *std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, 60).ptr = '\0';
#else
    std::snprintf(text, sizeof text, "%.60e", magnitude);
#endif
    d.digits[0] = text[0];
    // text[1] is the decimal point, so digit i sits at text[i + 1] and the eighth digit at
    // text[8].
    for (int i = 1; i < kSignificant; ++i) d.digits[i] = text[i + 1];
    const char* e = std::strchr(text, 'e');
    d.exponent = std::atoi(e + 1);
    if (text[kSignificant + 1] >= '5') {  // half away from zero, like the engine
        // Carries through nines: 1e11f is held as 99999997952, so 9999999 followed by 7 becomes
        // 1000000 and the exponent goes from 10 to 11.
        int i = kSignificant - 1;
        for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.exponent;
        }
    }
    d.count = kSignificant;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return d;
}

bool NotFinite(float value, std::string& out) {
    if (std::isnan(value))
        out = "NaN";
    else if (std::isinf(value))
        out = value < 0.f ? "-Infinity" : "Infinity";
    else
        return false;
    return true;
}

}  // namespace

std::string FormatGeneral(float value) {
    std::string out;
    if (NotFinite(value, out)) return out;
    if (value == 0.f) return "0";
    const Decimal d = ToSevenDigits(value);
    if (d.negative) out += '-';
    // Exponents -4 to 6 are written plainly: 0.0001 stays as it is, while 1e7 becomes "1E+07".
    if (d.exponent > -5 && d.exponent < kSignificant) {
        if (d.exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
            out.append(d.digits, d.digits + d.count);
        } else {
            // Dropped trailing zeros come back here: 1500000 is held as "15" with exponent 6 and
            // gets five zeros.
            for (int i = 0; i <= d.exponent; ++i) out += i < d.count ? d.digits[i] : '0';
            if (d.count > d.exponent + 1) {
                out += '.';
                out.append(d.digits + d.exponent + 1, d.digits + d.count);
            }
        }
        return out;
    }
    out += d.digits[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digits + 1, d.digits + d.count);
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return out + exponent;
}

std::string FormatFixed(float value, int decimals) {
    std::string out;
    if (NotFinite(value, out)) return out;
    decimals = std::clamp(decimals, 0, 15);
    const Decimal d = ToSevenDigits(value);
    const auto digitAt = [&d](int place) {  // the digit worth 10^place
        const int k = d.exponent - place;
        return k >= 0 && k < d.count ? d.digits[k] : '0';
    };
    std::string kept;  // every digit from the highest integer place down to 10^-decimals
    // Starting at place 0 or higher gives values below 1 their leading zero.
    for (int place = std::max(d.exponent, 0); place >= -decimals; --place) kept += digitAt(place);
    // 0.125 at two decimals keeps "012", sees the 5 and becomes "0.13". As the digits are already
    // rounded, 0.49999997f counts as 0.5 and gives "1" at zero decimals.
    if (digitAt(-decimals - 1) >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
        if (i >= 0)
            ++kept[i];
        else
            kept.insert(kept.begin(), '1');
    }
    // Tested after rounding, so -0.04 at one decimal gives "0.0" without a minus.
    if (d.negative && kept.find_first_not_of('0') != std::string::npos) out += '-';
    // Taken after a possible extra leading 1: 9.96 at one decimal goes from "99" to "100", whose
    // first two digits make "10.0".
    const std::size_t integerDigits = kept.size() - static_cast<std::size_t>(decimals);
    out.append(kept, 0, integerDigits);
    if (decimals > 0) {
        out += '.';
        out.append(kept, integerDigits, std::string::npos);
    }
    return out;
}

std::string FormatInt(long long value) {
    return std::to_string(value);
}

}  // namespace dn
