#pragma once
// A text label laid out in its object's RectTransform rect: centred vertically, aligned horizontally.
#include <glm/glm.hpp>
#include <string>
#include <string_view>

#include "platform/Component.h"

namespace dn {

class Text final : public Component {
  public:
    enum Alignment : int { kLeft = 0, kCenter = 1, kRight = 2 };

    std::string text;  // UTF-8, may hold '\n'
    // The string table's key of a text a player reads; when set, `text` is that key's text in the current
    // language, from Awake on and again whenever the language changes (LocalizedTextSystem).
    std::string key;
    glm::vec4 color{1.f};
    float fontSize = 48.f;  // reference pixels
    int alignment = kCenter;
    bool bold = false;
    // Shrinks the text (down to kMinFit of its size) when it is wider than its rect, as a counter that
    // grows a digit at a time must.
    bool bestFit = false;
    static constexpr float kMinFit = 0.6f;
    bool raycastTarget = false;  // labels let touches through unless asked otherwise

    // Shows the text of `key` in the current language, following it when the language changes.
    void ShowKey(std::string_view textKey);
    // Shows `shown` as it is (a number, a formatted line), dropping any key.
    void Show(std::string shown);

    void Awake() override;
};

}  // namespace dn
