#include "platform/PeriodicAction.h"

#include "platform/Log.h"

namespace dn {

void PeriodicAction::Start() {
    if (!(period > 0.f)) {
        DN_WARN("PeriodicAction on \"%s\": period %g is not above 0, so it calls nothing",
                gameObject().name().c_str(), double(period));
        return;
    }
    // Timers keep running while a component is disabled; the calls follow the component's state.
    InvokeRepeating(
        "PeriodicAction",
        [this] {
            if (isActiveAndEnabled()) action.Invoke();
        },
        period, period);
}

}  // namespace dn
