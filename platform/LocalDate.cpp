/*
 * Gives the date from the machine's clock or a pinned one in g_override, and checks dates written
 * as text. Today reads the override at each call, so SetDateOverride takes effect at once.
 */
#include "platform/LocalDate.h"
#include "platform/ProcessState.h"

#include <cstdio>
#include <ctime>

namespace dn {
namespace {
std::optional<LocalDate> g_override;

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}
}  // namespace

LocalDate Today() {
    if (g_override) return *g_override;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void SetDateOverride(std::optional<LocalDate> date) {
    g_override = date;
}

std::optional<LocalDate> ParseDate(const char* text) {
    // Exactly four, two and two digits: "2027-1-1" or " 2027-01-01" are not the form a date is written in.
    for (int i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        // Stops at the first mismatch, the terminating NUL included, so a short text is not read
        // past its end.
        if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return std::nullopt;
    }
    if (text[10] != '\0') return std::nullopt;
    int y = 0, m = 0, d = 0;
    if (std::sscanf(text, "%4d-%2d-%2d", &y, &m, &d) != 3) return std::nullopt;
    // The month is checked before DaysInMonth uses it as an index. 2027-02-29 fails here: 2027 is
    // no leap year, so the limit is 28.
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return std::nullopt;
    return LocalDate{y, m, d};
}

namespace {
[[maybe_unused]] const bool kDateRegistered =
    ProcessState::Register("date override", [] { SetDateOverride(std::nullopt); });
}  // namespace

}  // namespace dn
