/*
 * Keeps the contacts that are down and turns each change in contacts, focus, size or closing into
 * an entry of the event list. Pixels go through the canvas on entry, so events and stored contacts
 * hold reference positions. Events last until Clear or Reset, while contacts and the background
 * flag carry over from poll to poll.
 */
#include "platform/render/WindowEvents.h"

#include <algorithm>

namespace dn {

WindowEvents::WindowEvents(const ScreenCanvas& canvas) : canvas_(canvas) {
    events_.reserve(64);
    contacts_.reserve(10);
}

// Contacts dropped here get no FingerUp, unlike in Background.
void WindowEvents::Reset() {
    events_.clear();
    contacts_.clear();
    background_ = false;
}

void WindowEvents::ContactDown(std::int64_t device, std::int64_t finger, glm::vec2 pixels) {
    // Covers a missed lift: a device and finger pair never sits in contacts_ twice, so ContactMove
    // and ContactUp can stop at the first match.
    ContactUp(device, finger, pixels);
    int id = 0;
    // With ids 0 and 2 held, 0 is taken and 1 is free, so the new contact becomes 1.
    while (std::any_of(contacts_.begin(), contacts_.end(), [id](const Contact& c) { return c.id == id; }))
        ++id;
    const glm::vec2 position = canvas_.ToReference(pixels);
    contacts_.push_back({device, finger, id, position});
    events_.push_back({.kind = WindowEventKind::FingerDown, .finger = id, .position = position});
}

void WindowEvents::ContactMove(std::int64_t device, std::int64_t finger, glm::vec2 pixels) {
    for (Contact& c : contacts_) {
        if (c.device != device || c.finger != finger) continue;
        // Stored for Background, which reports a lift without being given a position.
        c.position = canvas_.ToReference(pixels);
        events_.push_back({.kind = WindowEventKind::FingerMove, .finger = c.id, .position = c.position});
        return;
    }
}

void WindowEvents::ContactUp(std::int64_t device, std::int64_t finger, glm::vec2 pixels) {
    const auto it = std::find_if(contacts_.begin(), contacts_.end(),
                                 [&](const Contact& c) { return c.device == device && c.finger == finger; });
    if (it == contacts_.end()) return;
    events_.push_back(
        {.kind = WindowEventKind::FingerUp, .finger = it->id, .position = canvas_.ToReference(pixels)});
    contacts_.erase(it);
}

void WindowEvents::Quit() {
    // Closing the last window sends both a close and a quit; the game hears it once per poll.
    const bool reported = std::any_of(events_.begin(), events_.end(),
                                      [](const WindowEvent& e) { return e.kind == WindowEventKind::Quit; });
    if (!reported) events_.push_back({.kind = WindowEventKind::Quit});
}

void WindowEvents::Background() {
    if (background_) return;
    background_ = true;
    // The lifts go out ahead of the Background event, so touches end before the game is told to
    // pause.
    for (const Contact& c : contacts_)
        events_.push_back({.kind = WindowEventKind::FingerUp, .finger = c.id, .position = c.position});
    contacts_.clear();
    events_.push_back({.kind = WindowEventKind::Background});
}

void WindowEvents::Foreground() {
    if (!background_) return;
    background_ = false;
    events_.push_back({.kind = WindowEventKind::Foreground});
}

void WindowEvents::Resize(glm::ivec2 drawablePixels) {
    events_.push_back({.kind = WindowEventKind::Resize, .size = drawablePixels});
}

}  // namespace dn
