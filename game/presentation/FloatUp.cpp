#include "game/presentation/FloatUp.h"

namespace deepnib {

void FloatUp::Update() {
    dn::Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + glm::vec3(0.f, speed * time().deltaTime, 0.f));
}

}  // namespace deepnib
