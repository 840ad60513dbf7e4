/*
 * Connects a page's canvas element to the game: it makes the WebGL2 context, keeps the drawing
 * buffer at the element's size in device pixels and turns browser events into window events. The
 * browser calls WebCanvasCallbacks between frames; these queue contacts and lifecycle changes in
 * events_ and keep the held direction keys in keys_. PollEvents then follows the size and hands
 * over the queue, while KeyDirection reads the keys as they stand. FollowSize sets drawable_,
 * which Pixels uses to scale contacts, so Open sizes the canvas before it installs the callbacks.
 */
#include "platform/web/WebCanvas.h"

#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/Log.h"

namespace dn {

namespace {

constexpr std::int64_t kTouchDevice = 1;
// One bit for each direction, so that keys_ can hold several at once. An arrow key and its letter
// share a bit.
enum KeyBit : unsigned { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };

// Compares the event's code, which names the key's physical place, so the WASD block stays in the
// same place on other keyboard layouts. Returns 0 for a key that gives no direction.
unsigned KeyBitOf(const char* code) {
    struct Key {
        const char* code;
        unsigned bit;
    };
    static constexpr Key kKeys[] = {{"ArrowRight", kRight}, {"KeyD", kRight}, {"ArrowLeft", kLeft},
                                    {"KeyA", kLeft},        {"ArrowUp", kUp}, {"KeyW", kUp},
                                    {"ArrowDown", kDown},   {"KeyS", kDown}};
    for (const Key& k : kKeys)
        if (std::strcmp(code, k.code) == 0) return k.bit;
    return 0;
}

}  // namespace

// The page's events, turned into the canvas's contacts. Returning true stops the browser's own handling:
// no scrolling or zooming under a finger, and no mouse events made up from touches.
struct WebCanvasCallbacks {
    // Converts a point from CSS pixels to drawable pixels; the added half aims at the middle of
    // the CSS pixel. With a 400 x 800 element and an 800 x 1600 drawable the scale is 2, so (10,
    // 20) becomes (10.5, 20.5) * 2 = (21, 41).
    static glm::vec2 Pixels(const WebCanvas& c, double cssX, double cssY) {
        double w = 0, h = 0;
        emscripten_get_element_css_size(c.selector_.c_str(), &w, &h);
        // An element without a size would mean dividing by zero, so the device pixel ratio stands
        // in for the scale.
        const glm::vec2 perCss = w > 0 && h > 0 ? glm::vec2(c.drawable_) / glm::vec2(float(w), float(h))
                                                : glm::vec2(float(emscripten_get_device_pixel_ratio()));
        return (glm::vec2(float(cssX), float(cssY)) + 0.5f) * perCss;
    }

    static EM_BOOL Touch(int type, const EmscriptenTouchEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The list also holds fingers that did not cause this event. Without this test a
            // second finger's touch would send another down for the first.
            if (!t.isChanged) continue;
            const glm::vec2 at = Pixels(c, double(t.targetX), double(t.targetY));
            // The last branch takes both touchend and touchcancel, so a touch the browser takes
            // away still ends its contact.
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                c.events_.ContactDown(kTouchDevice, t.identifier, at);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                c.events_.ContactMove(kTouchDevice, t.identifier, at);
            else
                c.events_.ContactUp(kTouchDevice, t.identifier, at);
        }
        return EM_TRUE;
    }

    static EM_BOOL Mouse(int type, const EmscriptenMouseEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        const glm::vec2 at = Pixels(c, double(e->targetX), double(e->targetY));
        // Moves are handled before the button test, as no button causes them, and are passed on
        // whether or not one is held.
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            c.events_.ContactMove(WindowEvents::kMouseDevice, 0, at);
            return EM_FALSE;
        }
        // Only the main button makes a contact; the others keep the browser's own behaviour.
        if (e->button != 0) return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            c.events_.ContactDown(WindowEvents::kMouseDevice, 0, at);
        else
            c.events_.ContactUp(WindowEvents::kMouseDevice, 0, at);
        return EM_TRUE;
    }

    static void Lifecycle(WebCanvas& c, bool background) {
        // Leaving a page can report both a hidden page and an unload. The repeated state is
        // dropped here, so the game sees one change. The event is queued before lifecycle_ runs,
        // and lifecycle_ runs at once rather than at the next poll, which may not come when the
        // page is closing.
        if (background == c.background_) return;
        c.background_ = background;
        if (background)
            c.events_.Background();
        else
            c.events_.Foreground();
        if (c.lifecycle_) c.lifecycle_(background);
    }

    static EM_BOOL Visibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
        Lifecycle(*static_cast<WebCanvas*>(user), e->hidden != 0);
        return EM_FALSE;
    }

    static const char* Unload(int, const void*, void* user) {
        Lifecycle(*static_cast<WebCanvas*>(user), true);
        return nullptr;  // no "leave the page?" question
    }

    static EM_BOOL Key(int type, const EmscriptenKeyboardEvent* e, void* user) {
        auto& c = *static_cast<WebCanvas*>(user);
        const unsigned bit = KeyBitOf(e->code);
        // Other keys are left to the browser, so its shortcuts keep working.
        if (!bit) return EM_FALSE;
        // Setting a bit that is already set changes nothing, so the repeated keydown events of a
        // held key need no filter.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN)
            c.keys_ |= bit;
        else
            c.keys_ &= ~bit;
        return EM_TRUE;
    }

    static EM_BOOL Blur(int, const EmscriptenFocusEvent*, void* user) {
        static_cast<WebCanvas*>(user)->keys_ = 0;  // a key let go elsewhere never reports its release
        return EM_FALSE;
    }
};

WebCanvas::WebCanvas() = default;

WebCanvas::~WebCanvas() {
    // Without a context Open never got as far as installing callbacks, so there is nothing to
    // undo. Otherwise each one holds a pointer to this object and must be removed before the
    // object is gone.
    if (!context_) return;
    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(target, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_webgl_destroy_context(context_);
}

// Returns false before any callback is installed when the context cannot be made. After success
// the browser holds this object's address, so the object must stay where it is until it is
// destroyed.
bool WebCanvas::Open(const std::string& selector) {
    selector_ = selector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    // The buffer's contents are not kept once shown, so each frame has to be drawn in full.
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector_.c_str(), &attributes);
    // A valid handle is positive; zero or a negative value is a failure, and negative values are
    // Emscripten error codes.
    if (context <= 0) {
        DN_ERROR("web: this browser gave the canvas %s no WebGL2 context (error %d); the game needs WebGL2",
                 selector_.c_str(), int(context));
        return false;
    }
    context_ = int(context);
    emscripten_webgl_make_context_current(context);
    FollowSize();
    events_.Reset();

    const char* target = selector_.c_str();
    emscripten_set_touchstart_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Touch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Touch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Touch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Touch);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Mouse);
    emscripten_set_mousemove_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Mouse);
    emscripten_set_mouseup_callback(target, this, EM_TRUE, &WebCanvasCallbacks::Mouse);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebCanvasCallbacks::Visibility);
    emscripten_set_beforeunload_callback(this, &WebCanvasCallbacks::Unload);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCanvasCallbacks::Key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCanvasCallbacks::Key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &WebCanvasCallbacks::Blur);
    return true;
}

// The page's safe-area insets in CSS pixels (top, right, bottom, left), read from an element whose padding
// is the browser's env(safe-area-inset-*); zeros when the page has no such element.
EM_JS(void, dn_read_safe_insets, (float* out), {
    var probe = document.getElementById("safe-probe");
    var style = probe ? getComputedStyle(probe) : null;
    var sides = [ "paddingTop", "paddingRight", "paddingBottom", "paddingLeft" ];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = style ? (parseFloat(style[sides[i]]) || 0) : 0;
});

// Runs on every poll but does its work only when the size in device pixels has changed. A 390 x
// 844 element at ratio 3 gives 1170 x 2532, and a collapsed element gives 1 x 1, never zero.
void WebCanvas::FollowSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &w, &h);
    const double ratio = emscripten_get_device_pixel_ratio();
    const glm::ivec2 pixels(std::max(1, int(std::lround(w * ratio))),
                            std::max(1, int(std::lround(h * ratio))));
    // Besides saving work, this matters for the picture: setting a canvas's size clears it, even
    // when the size is the same.
    if (pixels == drawable_) return;
    // The insets change only with the page's size (a turn, the browser's bars coming and going).
    float insets[4] = {0, 0, 0, 0};
    dn_read_safe_insets(insets);
    // The insets are read in CSS pixels and scaled like the size: 47 at ratio 3 becomes 141.
    canvas_.SetInsets(glm::vec4(insets[0], insets[1], insets[2], insets[3]) * float(ratio));
    emscripten_set_canvas_element_size(selector_.c_str(), pixels.x, pixels.y);
    // The sizing done in Open is the starting state, not a change, so it queues no Resize. For
    // later ones canvas_ already has the new size when the event is queued.
    const bool first = drawable_ == glm::ivec2(0);
    drawable_ = pixels;
    canvas_.SetWindowSize(pixels);
    if (!first) events_.Resize(pixels);
}

const std::vector<WindowEvent>& WebCanvas::PollEvents() {
    // Done before the queue is copied, so a new size is reported in this same batch, after the
    // contacts that were scaled with the old one.
    if (context_) FollowSize();
    // The copy lets events_ start collecting again. The returned reference shows this batch until
    // the next call overwrites it.
    polled_ = events_.events();
    events_.Clear();
    return polled_;
}

// Opposite keys cancel out and up is positive. The result is not normalised: right and up together
// give (1, 1), whose length is about 1.41.
glm::vec2 WebCanvas::KeyDirection() const {
    auto held = [this](unsigned bit) { return keys_ & bit ? 1.f : 0.f; };
    return {held(kRight) - held(kLeft), held(kUp) - held(kDown)};
}

}  // namespace dn
