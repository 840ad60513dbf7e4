#pragma once
// Text standing in the world (a money label, the depth meter), as plain data for the renderer: it faces
// the camera, centred on the object's position, `height` world units tall before the object's scale.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dn {

class TextMesh : public Component {
  public:
    std::string text;  // UTF-8, may hold '\n'
    std::string key;   // as Text's: the string table's key of the text, when it is one a player reads
    glm::vec4 color{1.f};
    float height = 0.5f;
    bool onTop = false;  // drawn over the scene, so nothing in it cuts the text (a scale beside the shaft)

    // As Text's: a key's text that follows the language, or a text as it is.
    void ShowKey(std::string_view textKey);
    void Show(std::string shown);

    void Awake() override;
};

}  // namespace dn
