#pragma once
// Text standing in the world (a money label, the depth meter), as plain data for the renderer: it faces
// the camera, centred on the object's position, `height` world units tall before the object's scale.
#include <string>

#include <glm/glm.hpp>

#include "platform/Component.h"

namespace dn {

class TextMesh : public Component {
  public:
    std::string text;  // UTF-8, may hold '\n'
    glm::vec4 color{1.f};
    float height = 0.5f;
    bool onTop = false;  // drawn over the scene, so nothing in it cuts the text (a scale beside the shaft)
};

}  // namespace dn
