/*
 * Turns script text into a list of checked commands and plays such a list on a ScriptHost.
 * ParseScript tests words, ranges and total length up front and gives either the whole list or an
 * error with its line number, so a faulty script does not start and RunScript converts values
 * without testing them again. A command's arguments sit in `number`, `number2`, `number3` and
 * `text`, whose meaning depends on the kind; the parser, FramesOf and RunScript have to agree on
 * it for each kind.
 */
#include "app/core/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/Excerpt.h"

namespace deepnib {
namespace {

// The length limit and the playback both turn seconds into frames with this. GameApp.cpp has its
// own constant for stick, drive and hold, and the two have to stay equal.
constexpr double kFps = 60.0;

// Drops the fraction, since to_string on a double would print 60 as 60.000000.
std::string FormatSeconds(double v) {
    return std::to_string(static_cast<long long>(v));
}

// The whole word has to be a number, so "1.5x" fails, and so do "inf", "nan" and an overflowing
// "1e999". `out` may have been written even when the result is false.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Judges the value, not the spelling: "3.0" and "1e1" pass as 3 and 10, "2.5" and "-1" do not.
// Callers add the upper limit.
bool ParseCount(const std::string& s, double& out) {
    return ParseNumber(s, out) && out >= 0 && std::floor(out) == out;
}

// Seconds of game time for one command: a number from 0 (or above 0 when `positive`) to the maximum.
bool ParseSeconds(const std::string& s, double& out, bool positive) {
    return ParseNumber(s, out) && (positive ? out > 0 : out >= 0) && out <= kMaxCommandSeconds;
}

// Frames a parsed command runs, for the whole script's limit.
double FramesOf(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    // The field that holds the seconds differs by kind: for `tap 6 2` it is the second, giving 120
    // frames, and for `stick 0 1 2` the third, also 120.
    switch (c.kind) {
        case K::Wait:
        case K::Drive:
        case K::Hold:
            return c.number * kFps;
        case K::Frames:
            return c.number;
        case K::Tap:
            return c.number2 * kFps;
        case K::Stick:
            return c.number3 * kFps;
        default:
            return 0;
    }
}

}  // namespace

// The first fault ends the parse and discards the commands read so far.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, bool allowScreenshot,
                                                      std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "script:" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    if (text.size() > kMaxScriptBytes)
        return fail("the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes");
    const std::string limits = " (at most " + FormatSeconds(kMaxCommandSeconds) + " s)";
    double totalFrames = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // ParseNumber works on c_str(), which ends at a NUL, so without this test a word such as
        // 5, NUL, x would pass as 5.
        if (raw.find('\0') != std::string::npos) return fail("the line holds a NUL byte");
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment lines have already been counted, so reported numbers match the text. A
        // # counts only at the start of a line: `wait 1 # pause` fails for its extra words.
        if (w.empty() || w[0][0] == '#') continue;
        ScriptCommand c{};
        c.line = lineNo;
        const std::string& verb = w[0];
        // Counts the words after the verb; the subtraction cannot wrap, because empty lines were
        // skipped above.
        auto args = [&](size_t min, size_t max) { return w.size() - 1 >= min && w.size() - 1 <= max; };
        using K = ScriptCommand::Kind;
        if (verb == "wait") {
            // The count is tested first and || stops there, so w[1] is not read when the argument
            // is absent. The branches below rely on the same order.
            if (!args(1, 1) || !ParseSeconds(w[1], c.number, false))
                return fail("wait takes seconds >= 0, e.g. \"wait 1.5\"" + limits);
            c.kind = K::Wait;
        } else if (verb == "frames") {
            if (!args(1, 1) || !ParseCount(w[1], c.number) || c.number > kMaxCommandFrames)
                return fail("frames takes a whole number from 0 to " + FormatSeconds(kMaxCommandFrames));
            c.kind = K::Frames;
        } else if (verb == "touch") {
            // Set before the checks, so a bare `touch` means one finger.
            c.number = 1;
            if (!args(0, 1) ||
                (w.size() == 2 && (!ParseCount(w[1], c.number) || c.number < 1 || c.number > 10)))
                return fail("touch takes an optional finger count from 1 to 10");
            c.kind = K::Touch;
        } else if (verb == "tap") {
            // Below one tap an hour the interval between taps stops being a frame count the runner can hold.
            constexpr double kMinTapRate = 1.0 / 3600.0;
            // The upper limit of 30 follows from the touch itself, which takes two of the 60
            // frames in a second.
            if (!args(2, 2) || !ParseNumber(w[1], c.number) || c.number < kMinTapRate || c.number > 30 ||
                !ParseSeconds(w[2], c.number2, false))
                return fail(
                    "tap takes a rate in taps per second (from 1/3600 to 30) and seconds, e.g. \"tap 6 2\"" +
                    limits);
            c.kind = K::Tap;
        } else if (verb == "press") {
            if (!args(1, 1)) return fail("press takes one object name");
            c.kind = K::Press;
            c.text = w[1];
        } else if (verb == "down" || verb == "move") {
            if (!args(2, 2) || !ParseNumber(w[1], c.number) || !ParseNumber(w[2], c.number2))
                return fail(verb + " takes X Y in pixels of the 1080 x 1920 screen");
            // The edges count as inside, so `down 1080 1920` is accepted.
            if (c.number < 0 || c.number > 1080 || c.number2 < 0 || c.number2 > 1920)
                return fail(verb + " position lies outside the 1080 x 1920 screen");
            c.kind = verb == "down" ? K::Down : K::Move;
        } else if (verb == "up") {
            if (!args(0, 0)) return fail("up takes no arguments");
            c.kind = K::Up;
        } else if (verb == "date") {
            if (!args(1, 1)) return fail("date takes YYYY-MM-DD");
            // Parsed here and stored as a date, so a wrong one is reported with its line before
            // play begins.
            auto d = dn::ParseDate(w[1].c_str());
            if (!d)
                return fail("\"" + dn::Excerpt(w[1]) + "\" is not a calendar date in the form YYYY-MM-DD");
            c.kind = K::Date;
            c.date = *d;
        } else if (verb == "ads") {
            // The command line's "none" is not offered, because GameApp::Start settles it before
            // the kit root is made.
            if (!args(1, 1) || (w[1] != "fill" && w[1] != "nofill" && w[1] != "fail"))
                return fail("ads takes fill, nofill or fail");
            c.kind = K::Ads;
            c.text = w[1];
        } else if (verb == "ad-watch") {
            if (!args(1, 1) || (w[1] != "full" && w[1] != "early"))
                return fail("ad-watch takes full or early");
            c.kind = K::AdWatch;
            c.text = w[1];
        } else if (verb == "review") {
            if (!args(1, 1) || (w[1] != "ok" && w[1] != "error")) return fail("review takes ok or error");
            c.kind = K::Review;
            c.text = w[1];
        } else if (verb == "background" || verb == "foreground" || verb == "quit" || verb == "state") {
            if (!args(0, 0)) return fail(verb + " takes no arguments");
            c.kind = verb == "background"   ? K::Background
                     : verb == "foreground" ? K::Foreground
                     : verb == "quit"       ? K::Quit
                                            : K::State;
        } else if (verb == "stick") {
            if (!args(3, 3) || !ParseNumber(w[1], c.number) || !ParseNumber(w[2], c.number2) ||
                !ParseSeconds(w[3], c.number3, false))
                return fail("stick takes DX DY SECONDS, e.g. \"stick 0 1 2\" (1 is a full deflection up)" +
                            limits);
            // Each axis is limited by itself, so a diagonal such as `stick 1 1` is accepted.
            if (std::abs(c.number) > 1 || std::abs(c.number2) > 1)
                return fail("stick deflections lie in [-1, 1]");
            c.kind = K::Stick;
        } else if (verb == "drive") {
            // The time limit when the script gives none, in seconds. Drive returns earlier if the
            // car arrives.
            c.number = 30;
            if (!args(1, 2) || (w.size() == 3 && !ParseSeconds(w[2], c.number, true)))
                return fail(
                    "drive takes an object name and optional seconds > 0, e.g. \"drive Building1 20\"" +
                    limits);
            c.kind = K::Drive;
            c.text = w[1];
        } else if (verb == "hold") {
            if (!args(2, 2) || !ParseSeconds(w[2], c.number, true))
                return fail("hold takes an object name and seconds > 0, e.g. \"hold MoundLeft 1\"" + limits);
            c.kind = K::Hold;
            c.text = w[1];
        } else if (verb == "screenshot") {
            // Refused while parsing, so that a headless run does not play half the script before
            // finding out.
            if (!allowScreenshot) return fail("screenshot needs a window; run without --headless");
            if (!args(1, 1)) return fail("screenshot takes one file name");
            c.kind = K::Screenshot;
            c.text = w[1];
        } else {
            return fail("unknown command \"" + dn::Excerpt(verb) + "\"");
        }
        // Summed in frames because commands mix units: `wait 2` and then `frames 30` make 150.
        totalFrames += FramesOf(c);
        if (totalFrames > kMaxScriptSeconds * kFps)
            return fail("the script runs past " + FormatSeconds(kMaxScriptSeconds) +
                        " s of game time in all");
        out.push_back(std::move(c));
    }
    return out;
}

// Plays the commands in order, each finishing its frames before the next begins. The results of
// press, hold and drive are not looked at, so one that fails does not stop the script.
void RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host) {
    using K = ScriptCommand::Kind;
    for (const ScriptCommand& c : commands) {
        switch (c.kind) {
            case K::Wait:
                // Rounds to the nearest frame, where a plain cast would lose one whenever the
                // product falls just below a whole number.
                host.RunFrames(int(std::llround(c.number * kFps)));
                break;
            case K::Frames:
                host.RunFrames(int(c.number));
                break;
            case K::Touch:
                host.TouchMine(int(c.number));
                break;
            case K::Tap: {
                // One touch every 1/RATE s: touches at whole frames, spread evenly.
                const long total = std::lround(c.number2 * kFps);
                // For `tap 6 2` the total is 120 frames and a touch is due every 10: at 0, 10, 20
                // and so on to 110, twelve in all. Each takes two frames and the gap fills the
                // other eight.
                const double every = kFps / c.number;
                long frame = 0;
                // Kept as a fraction and rounded only when compared, so errors do not add up. At 7
                // taps a second the step is about 8.57, and touches fall on frames 0, 9, 17 and
                // 26.
                double next = 0.0;
                while (frame < total) {
                    if (frame >= long(std::llround(next))) {
                        host.TouchMine(1);  // runs two frames: press, then lift
                        frame += 2;
                        next += every;
                    } else {
                        // The cap at `total` keeps the wait after the last touch from running past
                        // the command's own time.
                        long until = std::min<long>(total, long(std::llround(next)));
                        host.RunFrames(int(until - frame));
                        frame = until;
                    }
                }
                break;
            }
            case K::Press:
                host.Press(c.text);
                break;
            case K::Down:
                host.PointerDown(float(c.number), float(c.number2));
                break;
            case K::Move:
                host.PointerMove(float(c.number), float(c.number2));
                break;
            case K::Up:
                host.PointerUp();
                break;
            case K::Date:
                // Sets the date override directly, where the other commands go through the host.
                dn::SetDateOverride(c.date);
                break;
            case K::Ads:
                host.SetAdsMode(c.text);
                break;
            case K::AdWatch:
                host.SetAdWatch(c.text);
                break;
            case K::Review:
                host.SetReviewMode(c.text);
                break;
            case K::Background:
                host.Background();
                break;
            case K::Foreground:
                host.Foreground();
                break;
            case K::Quit:
                host.Quit();
                // Leaves the loop, so commands written after `quit` are not played.
                return;
            case K::State:
                host.PrintState();
                break;
            case K::Screenshot:
                host.Screenshot(c.text);
                break;
            case K::Stick:
                host.Stick(float(c.number), float(c.number2), c.number3);
                break;
            case K::Drive:
                host.Drive(c.text, c.number);
                break;
            case K::Hold:
                host.Hold(c.text, c.number);
                break;
        }
    }
}

}  // namespace deepnib
