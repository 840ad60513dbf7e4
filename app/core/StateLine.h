#pragma once
// The observable state of a running game as one JSON object, for scripted runs. Every key is always
// present, null where the open scene has no such thing; keys are only ever added, never renamed.
#include <nlohmann/json_fwd.hpp>

namespace deepnib {

class GameApp;

nlohmann::ordered_json BuildStateLine(GameApp& app);

}  // namespace deepnib
