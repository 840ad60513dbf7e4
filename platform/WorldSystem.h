#pragma once
// The interface of a subsystem that runs with the World's frame; a system's header needs only this.

namespace dn {

class GameObject;
class World;

// A subsystem that runs with the frame (physics, tweens, UI, camera rig, audio). Hooks are optional.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void FixedStep(World&) {}                       // inside each fixed step, after FixedUpdate
    virtual void Update(World&) {}                          // after timers and routines, before LateUpdate
    virtual void LateUpdate(World&) {}                      // after the components' LateUpdate
    virtual void OnObjectDestroyed(World&, GameObject&) {}  // just before an object is freed
    virtual void OnSceneUnloaded(World&) {}
};

}  // namespace dn
