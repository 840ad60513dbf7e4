#pragma once
// The floating "$amount" label of a payout in the mine, made from the "EarnAmount" template.
#include <glm/glm.hpp>

#include "platform/Fwd.h"

namespace deepnib {

// How a label moves once made: it grows from the template's scale to `size` in 0.2 s with a spring, stays
// `hold` seconds, then shrinks to nothing in 0.2 s with an in-expo ease; it is destroyed `life` seconds after
// it has grown.
struct MoneyLabelTiming {
    float size;
    float hold;
    float life;
};

// Makes the label at the x and y of `at`, in front of the column, its text "$" and `amount` in the general
// number format, coloured `color`. Does nothing when the template cannot be made.
void SpawnMoneyLabel(dn::World& world, glm::vec3 at, glm::vec4 color, float amount, MoneyLabelTiming timing);

}  // namespace deepnib
