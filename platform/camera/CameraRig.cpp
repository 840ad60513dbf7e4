/*
 * Turns the enlisted virtual cameras into one view per frame. LateUpdate picks a winner with
 * PickLive, has Film move and shake it, mixes that pose with blendFrom_ while a blend runs, and
 * copies output_ to the main camera. output_ is kept between frames because the next blend starts
 * from it, and hasOutput_ tells whether it holds a filmed view yet.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/MathUtil.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraNoise.h"
#include "platform/camera/VirtualCamera.h"

namespace dn {

namespace {
// exp(-k × damping) = 1 % of the gap left, so k = ln(100) / damping.
const float kLn100 = std::log(100.f);

// Exponential decay makes the result independent of how the time is cut into frames. For a target
// at rest and damping 1, a step of 0.5 s leaves exp(-ln(100) / 2) = 10 % of the gap and a second
// one leaves 10 % of that, the same 1 % as a single step of 1 s.
float DampedStep(float from, float to, float damping, float dt) {
    if (damping <= 0.f) return to;
    return from + (to - from) * (1.f - std::exp(-kLn100 * dt / damping));
}
}  // namespace

void CameraRig::Enlist(VirtualCamera* camera) {
    const Ref<VirtualCamera> ref(camera);
    if (std::find(cameras_.begin(), cameras_.end(), ref) == cameras_.end()) cameras_.push_back(ref);
}

void CameraRig::Delist(VirtualCamera* camera) {
    const Ref<VirtualCamera> ref(camera);
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), ref), cameras_.end());
}

VirtualCamera* CameraRig::PickLive() {
    VirtualCamera* best = nullptr;
    for (size_t i = 0; i < cameras_.size();) {
        VirtualCamera* c = cameras_[i].Get();
        if (!c) {
            // The last entry fills the hole and i stays put, so the moved entry is examined next.
            // The order of the list carries no meaning, since ties are settled by
            // activationOrder_.
            cameras_[i] = cameras_.back();
            cameras_.pop_back();
            continue;
        }
        ++i;
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder_ > best->activationOrder_))
            best = c;
    }
    return best;
}

CameraPose CameraRig::Film(VirtualCamera& camera, float dt) {
    Transform& t = camera.transform();
    if (GameObject* target = camera.follow.Get()) {
        const glm::vec3 desired = target->transform().position() + camera.followOffset;
        glm::vec3 p = t.position();
        if (camera.snapNext_) {
            p = desired;
        } else {
            for (int axis = 0; axis < 3; ++axis)
                p[axis] = DampedStep(p[axis], desired[axis], camera.damping[axis], dt);
        }
        t.SetPosition(p);
    }
    // Cleared even without a follow target, so a target assigned later is approached with damping
    // rather than jumped to.
    camera.snapNext_ = false;

    CameraPose pose{t.position(), t.rotation(), camera.fieldOfView};
    if (CameraNoise* noise = camera.gameObject().GetComponent<CameraNoise>(); noise && noise->enabled()) {
        noise->Advance(dt);
        // The shake goes into the returned pose, not the transform, so it does not feed into the
        // next frame's damping. The offset is turned by the unshaken rotation, so this must come
        // before the rotation noise.
        pose.position += pose.rotation * noise->PositionOffset();
        pose.rotation = pose.rotation * noise->RotationOffset();
    }
    return pose;
}

void CameraRig::LateUpdate(World& world) {
    if (!scanned_) {
        for (VirtualCamera* c : world.FindAllOfType<VirtualCamera>())
            if (c->isActiveAndEnabled()) Enlist(c);
        scanned_ = true;
    }

    VirtualCamera* next = PickLive();
    if (next != live_.Get()) {
        blending_ = next && hasOutput_ && blendTime > 0.f;
        if (blending_) {
            // output_ may itself be a half-finished blend, so a change in mid-blend carries on
            // from the view reached so far.
            blendFrom_ = output_;
            blendElapsed_ = 0.f;
        }
        live_ = next;
    }
    if (!next) {
        blending_ = false;
        return;
    }

    const float dt = world.time().deltaTime;
    const CameraPose target = Film(*next, dt);
    if (blending_) {
        blendElapsed_ += dt;
        // Within a millionth of the end counts as done, so a whole number of frames ends the blend.
        float t = blendElapsed_ / blendTime;
        if (t > 1.f - 1e-6f) t = 1.f;
        // For example, blendTime 2 with 0.5 s elapsed gives t = 0.25 and w = 0.0625 × 2.5, about
        // 0.156.
        const float w = t * t * (3.f - 2.f * t);
        output_.position = glm::mix(blendFrom_.position, target.position, w);
        output_.rotation = Slerp(blendFrom_.rotation, target.rotation, w);
        output_.fieldOfView = blendFrom_.fieldOfView + (target.fieldOfView - blendFrom_.fieldOfView) * w;
        if (t >= 1.f) blending_ = false;
    } else {
        output_ = target;
    }
    hasOutput_ = true;

    Camera* main = main_.Get();
    // The cached camera is looked up again once it is destroyed, disabled or no longer tagged.
    if (!main || !main->isActiveAndEnabled() || !main->gameObject().CompareTag("MainCamera")) {
        main = Camera::Main(world);
        main_ = main;
        if (!main && !warnedNoMain_) {
            DN_WARN(
                "the camera rig has a live virtual camera but no main camera: tag an object carrying a "
                "Camera \"MainCamera\"");
            warnedNoMain_ = true;
        }
    }
    if (!main) return;
    main->transform().SetPositionAndRotation(output_.position, output_.rotation);
    main->fieldOfView = output_.fieldOfView;
}

void CameraRig::OnSceneUnloaded(World&) {
    // A new scene starts on its own camera: cut to it rather than blend from the old scene's view.
    live_.Reset();
    main_.Reset();
    blending_ = false;
    hasOutput_ = false;
}

}  // namespace dn
