#pragma once
// The mediation SDK's debugging screen, drawn by the kit: a panel listing every ad unit with its format and
// state, shown while the SDK's debugger is open; its close button is bound to Close.
#include <string>

#include "platform/Ref.h"
#include "platform/ui/Text.h"
#include "services/BaseManager.h"

namespace kit {

class MediationDebugScreen : public BaseManager {
  public:
    static constexpr int kExecutionOrder = -10;

    dn::ObjectRef panel;
    dn::Ref<dn::Text> units;  // one line per ad unit: "<format>  <ad unit>  <state>"

    void Close();

    void Awake() override;
    void Update() override;  // follows the debugger's visibility; the list is rebuilt only while it is open
};

}  // namespace kit
