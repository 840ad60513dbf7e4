#pragma once
// Scripted play: one command per line, taking effect between frames, so tests, benchmarks and bug
// reports can play the game the way a person does. The whole script is checked before any frame runs.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalDate.h"

namespace deepnib {

struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Touch,
        Tap,
        Press,
        Down,
        Move,
        Up,
        Date,
        Ads,
        AdWatch,
        Review,
        Background,
        Foreground,
        Quit,
        State,
        Screenshot,
        Stick,
        Drive,
        Hold
    };
    Kind kind;
    int line = 0;
    double number = 0.0;   // seconds, frames, fingers or rate
    double number2 = 0.0;  // tap duration, pointer y, stick y
    double number3 = 0.0;  // stick seconds
    std::string text;      // object name, mode, file
    dn::LocalDate date;
};

// What a script drives: the running game (headless or in a window).
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void RunFrames(int count) = 0;
    virtual void TouchMine(int fingers) = 0;  // press in the next frame, lift in the frame after
    virtual bool Press(const std::string& objectName) = 0;  // false when nothing of that name was hit
    virtual void PointerDown(float x, float y) = 0;
    virtual void PointerMove(float x, float y) = 0;
    virtual void PointerUp() = 0;
    virtual void SetAdsMode(const std::string& mode) = 0;
    virtual void SetAdWatch(const std::string& mode) = 0;
    virtual void SetReviewMode(const std::string& mode) = 0;
    virtual void Background() = 0;
    virtual void Foreground() = 0;
    virtual void Quit() = 0;
    virtual void PrintState() = 0;
    virtual bool Screenshot(const std::string& file) = 0;
    // Holds the city's stick at (dx, dy) (x right, y up, each in [-1, 1]) through the touch path for that
    // long, then lets go.
    virtual void Stick(float dx, float dy, double seconds) = 0;
    // Steers the stick frame by frame until the car stands in the named object's trigger, or the time is up.
    // False when it did not get there.
    virtual bool Drive(const std::string& objectName, double seconds) = 0;
    // Holds the primary finger for that long on the screen point where the main camera sees the named
    // object (a little above its centre), then lifts it. False when the object is not in view.
    virtual bool Hold(const std::string& objectName, double seconds) = 0;
};

// How much a script may ask for. Headless play runs about a thousand times real time, so ten hours of game
// time is under a minute of waiting; a number past these is a mistake, not a long test.
inline constexpr double kMaxCommandSeconds = 36000.0;                 // one wait, tap, stick, drive or hold
inline constexpr double kMaxCommandFrames = kMaxCommandSeconds * 60;  // one frames command
inline constexpr double kMaxScriptSeconds = 360000.0;                 // the whole script's game time
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;

// Parses a whole script. On the first bad line returns nullopt with `error` = "script:LINE: reason"; a line
// holding a NUL byte, or a script longer than kMaxScriptBytes, is refused, and outside text in a message is
// quoted printably.
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& text, bool allowScreenshot,
                                                      std::string& error);

// Runs the commands in order; stops after `quit`. Frames run at 60 per second of simulated time.
void RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host);

}  // namespace deepnib
