/*
 * Turns a held pointer into a dent, by casting a ray from the main camera and passing the hit on
 * to the deformer it finds.
 */
#include "game/mine/IcosphereBehaviour.h"

#include "game/mine/MeshDeformer.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraRaycast.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/UISystem.h"

namespace deepnib {

void IcosphereBehaviour::Update() {
    const dn::UISystem* ui = world().GetSystem<dn::UISystem>();
    if (!ui || !ui->PrimaryPointerHeld()) return;
    const dn::Camera* camera = dn::Camera::Main(world());
    const dn::PhysicsSystem* physics = dn::PhysicsSystem::Of(world());
    if (!camera || !physics) return;
    const auto hit = dn::CameraRaycast(*physics, *camera, ui->PrimaryPointerPosition());
    if (!hit || !hit->object->CompareTag("DeformableMesh")) return;
    // The negative strength pushes against the surface normal. The push is 0.09 in the innermost
    // ring and 0.01 less in each ring outward, and it is applied again every frame the pointer is
    // held.
    if (MeshDeformer* deformer = hit->object->GetComponent<MeshDeformer>())
        deformer->Deform(hit->point, 0.5f, 0.05f, -0.1f, -0.01f, hit->normal);
}

}  // namespace deepnib
