#include "platform/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// libstdc++ has floating-point to_chars and from_chars; emscripten 3.1.6's libc++ has neither.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define DN_FLOAT_CHARCONV 1
#else
#define DN_FLOAT_CHARCONV 0
#endif

namespace dn {

namespace detail {

// The fewest significant digits that read back as the value: a float needs at most 9. At that count the
// correctly rounded text is the one nearest the value, as to_chars picks. Exponents follow to_chars's
// choice of the shorter of fixed and scientific notation.
char* WriteShortestFloatByDigits(char* first, char* last, float value) {
    if (std::isnan(value)) return std::strcpy(first, "nan") + 3;
    if (std::isinf(value)) return std::strcpy(first, value < 0 ? "-inf" : "inf") + (value < 0 ? 4 : 3);
    char digits[32];
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*e", precision - 1, double(value));
        if (std::strtof(digits, nullptr) == value) break;
    }
    std::snprintf(digits, sizeof digits, "%.*e", precision - 1, double(value));
    // digits: [-]d[.ddd]e(+|-)XX
    const char* e = std::strchr(digits, 'e');
    const int exponent = std::atoi(e + 1);
    std::string mantissa;
    for (const char* p = digits; p < e; ++p)
        if (*p >= '0' && *p <= '9') mantissa += *p;
    const bool negative = digits[0] == '-';
    // Scientific: d[.ddd]e±XX; fixed: the digits with the point moved, padded with zeros.
    std::string scientific = negative ? "-" : "";
    scientific.append(mantissa, 0, 1);
    if (mantissa.size() > 1) scientific.append(".").append(mantissa, 1);
    // A float's exponent has at most two digits, but the buffer holds any int's.
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exp;
    std::string fixed = negative ? "-" : "";
    const int n = int(mantissa.size());
    if (exponent < 0) {
        fixed += "0." + std::string(size_t(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= n) {
        // A whole number: to_chars writes its exact digits, which the shortest ones only begin.
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", double(std::fabs(value)));
        fixed += whole;
    } else {
        fixed += mantissa.substr(0, size_t(exponent + 1)) + "." + mantissa.substr(size_t(exponent + 1));
    }
    const std::string& text = fixed.size() <= scientific.size() ? fixed : scientific;
    const size_t size = std::min(text.size(), size_t(last - first));
    std::memcpy(first, text.data(), size);
    return first + size;
}

namespace {
template <typename T, typename Parse>
bool ParseByStrtod(std::string_view text, T& out, Parse parse) {
    if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    // strtod also reads hexadecimal ("0x10"), which from_chars's general format does not.
    const size_t digits = text.front() == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' &&
        (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const T value = parse(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    // Out of range: an overflow, or an underflow to zero of a text that is not zero.
    if (errno == ERANGE && (std::isinf(value) || value == T(0))) return false;
    out = value;
    return true;
}
}  // namespace

bool ParseFloatByStrtod(std::string_view text, float& out) {
    return ParseByStrtod(text, out, [](const char* s, char** end) { return std::strtof(s, end); });
}

bool ParseDoubleByStrtod(std::string_view text, double& out) {
    return ParseByStrtod(text, out, [](const char* s, char** end) { return std::strtod(s, end); });
}

}  // namespace detail

char* WriteShortestFloat(char* first, char* last, float value) {
#if DN_FLOAT_CHARCONV
    return std::to_chars(first, last, value).ptr;
#else
    return detail::WriteShortestFloatByDigits(first, last, value);
#endif
}

bool ParseFloat(std::string_view text, float& out) {
#if DN_FLOAT_CHARCONV
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
    return detail::ParseFloatByStrtod(text, out);
#endif
}

bool ParseDouble(std::string_view text, double& out) {
#if DN_FLOAT_CHARCONV
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
    return detail::ParseDoubleByStrtod(text, out);
#endif
}

}  // namespace dn
