#pragma once
// The event list a window hands the game each frame, and the contacts behind it: fingers and the mouse get
// the lowest small id no other contact holds, so one finger or the mouse alone is finger 0, and going to the
// background lifts every contact still down. Shared by the desktop window and the browser's canvas, so both
// report alike.
#include <cstdint>
#include <vector>

#include "platform/render/ScreenCanvas.h"
#include "platform/render/WindowEvent.h"

namespace dn {

class WindowEvents {
  public:
    static constexpr std::int64_t kMouseDevice = -1;

    explicit WindowEvents(const ScreenCanvas& canvas);  // maps window pixels to reference pixels

    void Clear() { events_.clear(); }  // the start of a poll; contacts stay down
    void Reset();                      // forgets the events and every contact
    const std::vector<WindowEvent>& events() const { return events_; }

    // A contact is one finger of one device, in window pixels. A second down of a contact lifts it first;
    // a move or an up of a contact that is not down is ignored.
    void ContactDown(std::int64_t device, std::int64_t finger, glm::vec2 pixels);
    void ContactMove(std::int64_t device, std::int64_t finger, glm::vec2 pixels);
    void ContactUp(std::int64_t device, std::int64_t finger, glm::vec2 pixels);
    void Quit();        // at most once per poll
    void Background();  // lifts every contact; ignored when already in the background
    void Foreground();  // ignored when not in the background
    void Resize(glm::ivec2 drawablePixels);

  private:
    struct Contact {
        std::int64_t device;
        std::int64_t finger;
        int id;
        glm::vec2 position;
    };

    const ScreenCanvas& canvas_;
    std::vector<WindowEvent> events_;
    std::vector<Contact> contacts_;
    bool background_ = false;
};

}  // namespace dn
