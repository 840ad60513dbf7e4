#pragma once
// The device's local calendar date. Headless runs and tests can pin it.
#include <optional>

namespace dn {

struct LocalDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// Today by the machine's local clock, unless an override is set.
LocalDate Today();
void SetDateOverride(std::optional<LocalDate> date);
// Parses exactly "YYYY-MM-DD" (four, two and two digits) into a real calendar date (month lengths and leap
// years checked).
std::optional<LocalDate> ParseDate(const char* text);

}  // namespace dn
