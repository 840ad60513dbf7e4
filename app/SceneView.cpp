#include "app/SceneView.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/ContactShadow.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace deepnib {

namespace {

static_assert(int(dn::MeshShape::Cube) == int(dn::MeshKind::Cube) &&
                  int(dn::MeshShape::Sphere) == int(dn::MeshKind::Sphere) &&
                  int(dn::MeshShape::Cylinder) == int(dn::MeshKind::Cylinder) &&
                  int(dn::MeshShape::Cone) == int(dn::MeshKind::Cone) &&
                  int(dn::MeshShape::Capsule) == int(dn::MeshKind::Capsule) &&
                  int(dn::MeshShape::Plane) == int(dn::MeshKind::Plane) &&
                  int(dn::MeshShape::Prism) == int(dn::MeshKind::Prism),
              "a scene mesh shape and the renderer's mesh kind of the same name share a number");

// The shine sweep: a glint crosses the image in kSweepSeconds, then rests for the rest of the period.
constexpr double kShinePeriod = 2.4;
constexpr double kSweepSeconds = 0.8;
constexpr float kShineWidth = 0.14f;  // of the image's width
constexpr float kShineAlpha = 0.3f;

// Light text gets a dark rim, so it stays readable over the bright mine and over buttons of any colour.
constexpr float kLightText = 0.6f;
constexpr glm::vec3 kTextRim{0.12f, 0.08f, 0.14f};
constexpr float kTextRimAlpha = 0.65f;

float Luminance(const glm::vec4& c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// The next entry of a list that is rewritten in place each frame: old entries keep their strings' buffers.
template <class T>
T& NextSlot(std::vector<T>& list, size_t& used) {
    if (used == list.size()) list.emplace_back();
    return list[used++];
}

template <class T>
T& NextElement(std::vector<dn::UiElement>& list, size_t& used) {
    dn::UiElement& element = NextSlot(list, used);
    if (!std::holds_alternative<T>(element)) element.emplace<T>();
    return std::get<T>(element);
}

dn::FillMethod ToFillMethod(int method) {
    switch (method) {
        case 2:
            return dn::FillMethod::Vertical;
        case 3:
            return dn::FillMethod::Radial;
        default:
            return dn::FillMethod::Horizontal;
    }
}

dn::TextAlign ToAlign(int alignment) {
    switch (alignment) {
        case 0:
            return dn::TextAlign::Left;
        case 2:
            return dn::TextAlign::Right;
        default:
            return dn::TextAlign::Center;
    }
}

// The glint of a ShineEffect over `rect` at `time`, as x, y, width, height; an empty width while it rests.
glm::vec4 ShineBand(const glm::vec4& rect, double time) {
    const float phase = float(std::fmod(time, kShinePeriod) / kSweepSeconds);
    if (phase >= 1.f) return glm::vec4(0.f);
    const float width = rect.z * kShineWidth;
    const float centre = rect.x - width * 0.5f + phase * (rect.z + width);
    const float left = std::max(rect.x, centre - width * 0.5f);
    const float right = std::min(rect.x + rect.z, centre + width * 0.5f);
    if (right <= left) return glm::vec4(0.f);
    return {left, rect.y, right - left, rect.w};
}

}  // namespace

SceneView::SceneView(dn::World& world, dn::UISystem& ui) : world_(world), ui_(ui) {
    // A warm key light from the upper left and a cool sky fill keep the cube faces of one material apart
    // from each other, and the rim keeps dark pieces from melting into the shadowed shaft.
    frame_.light.direction = {0.45f, -0.75f, 0.55f};
    frame_.light.color = {1.f, 0.95f, 0.86f};
    frame_.light.intensity = 1.05f;
    frame_.light.ambientSky = {0.55f, 0.62f, 0.78f};
    frame_.light.ambientGround = {0.38f, 0.32f, 0.3f};
    frame_.light.rim = 0.25f;
    frame_.light.fillDirection = {-0.7f, -0.25f, 0.45f};
    frame_.light.fillColor = {0.2f, 0.27f, 0.4f};
    frame_.outline.color = {1.f, 1.f, 1.f, 1.f};
    frame_.outline.width = 8.f;
}

const dn::RenderFrame& SceneView::Build() {
    FillCamera();
    FillMeshes();
    FillContactShadow();
    FillParticles();
    FillLabels();
    FillInterface();
    return frame_;
}

void SceneView::FillCamera() {
    // The main camera as Camera::Main finds it, walked without building a list.
    const dn::Camera* main = nullptr;
    world_.ForEachOfType<dn::Camera>([&main](const dn::Camera& camera) {
        if (!camera.isActiveAndEnabled() || !camera.gameObject().CompareTag("MainCamera")) return;
        if (!main || camera.gameObject().creationOrder() < main->gameObject().creationOrder()) main = &camera;
    });
    if (!main) return;
    dn::RenderCamera& out = frame_.camera;
    out.position = main->transform().position();
    out.rotation = main->transform().rotation();
    out.fovDegrees = std::clamp(main->fieldOfView, 1.f, 179.f);
    out.nearPlane = std::max(main->nearClip, 1e-4f);
    out.farPlane = std::max(main->farClip, out.nearPlane * 1.001f);
    const float below = -out.position.y / std::max(main->vignetteDepth, 1e-3f);
    frame_.atmosphere.vignette = std::clamp(main->vignette, 0.f, 1.f) * std::clamp(below, 0.f, 1.f);
}

void SceneView::FillContactShadow() {
    frame_.contactShadow.radius = 0.f;
    world_.ForEachOfType<dn::ContactShadow>([this](const dn::ContactShadow& shadow) {
        if (frame_.contactShadow.radius > 0.f || !shadow.isActiveAndEnabled() || shadow.radius <= 0.f) return;
        frame_.contactShadow = {shadow.transform().position(), shadow.radius, shadow.depth, shadow.strength};
    });
}

void SceneView::FillMeshes() {
    meshes_.Refresh();
    auto& custom = frame_.customMeshes;
    custom.clear();
    for (dn::Handle h : meshes_.customs()) {
        const auto* renderer = static_cast<const dn::MeshRenderer*>(world_.ResolveComponent(h));
        if (!renderer || renderer->color().a <= 0.f) continue;
        // A custom mesh without its filter is a content slip: nothing to draw.
        const dn::MeshFilter* filter = renderer->gameObject().GetComponent<dn::MeshFilter>();
        if (!filter) continue;
        custom.push_back({filter->sharedMesh(), renderer->transform().localToWorld(), renderer->color(),
                          renderer->outline()});
    }
    counts_.meshes = int(frame_.meshes.size() + custom.size());
}

void SceneView::FillParticles() {
    auto& billboards = frame_.billboards;
    billboards.clear();
    world_.ForEachOfType<dn::ParticleEmitter>([&billboards](const dn::ParticleEmitter& emitter) {
        if (!emitter.isActiveAndEnabled()) return;
        emitter.ForEachParticle([&billboards](const dn::Particle& particle) {
            if (particle.color.a <= 0.f || particle.size <= 0.f) return;
            billboards.push_back({particle.position, particle.size, particle.color});
        });
    });
    counts_.billboards = int(billboards.size());
}

void SceneView::FillLabels() {
    size_t used = 0;
    world_.ForEachOfType<dn::TextMesh>([this, &used](const dn::TextMesh& mesh) {
        if (!mesh.isActiveAndEnabled() || mesh.text.empty() || mesh.color.a <= 0.f) return;
        const dn::Transform& transform = mesh.transform();
        const float height = mesh.height * std::abs(transform.lossyScale().y);
        if (height <= 0.f) return;  // a label tweened down to nothing
        dn::WorldText& label = NextSlot(frame_.labels, used);
        label.position = transform.position();
        label.height = height;
        label.text = mesh.text;
        label.color = mesh.color;
        label.outlineColor = glm::vec4(glm::vec3(mesh.color) * 0.25f, mesh.color.a);
        label.face = dn::FontFace::Bold;
        label.onTop = mesh.onTop;
    });
    frame_.labels.resize(used);
    counts_.labels = int(used);
}

void SceneView::FillInterface() {
    items_.clear();
    ui_.CollectDraw(items_);
    const double time = world_.time().unscaledTime;
    auto& ui = frame_.ui;
    size_t used = 0;
    for (const dn::UiDrawItem& item : items_) {
        if (item.kind == dn::UiDrawItem::Kind::Rect) {
            dn::UiRect& rect = NextElement<dn::UiRect>(ui, used);
            rect.rect = item.rect;
            rect.color = item.color;
            rect.fillAmount = item.fillMethod == 0 ? 1.f : item.fillAmount;
            rect.fillMethod = ToFillMethod(item.fillMethod);
            rect.cornerRadius = item.cornerRadius;
            // A panel that can be pressed stands up off the screen until a finger pushes it down; an icon
            // keeps its own outline, and a see-through one (a dimmer that closes a dialog) lies flat: its
            // lip would dim the screen twice below a bright strip at the top.
            const bool standing =
                item.button && !item.pressed && item.sprite.empty() && item.color.a >= 0.95f;
            rect.shadow = standing;
            rect.raised = standing;
            rect.sprite = item.sprite;
            rect.outlineColor = item.outlineColor;
            rect.outlineWidth = item.outlineWidth;
            if (!item.shine) continue;
            // The glint keeps its slot while it rests (with no width), so the elements after it stay where
            // they are and their texts keep their buffers.
            const glm::vec4 band = ShineBand(item.rect, time);
            dn::UiRect& glint = NextElement<dn::UiRect>(ui, used);
            glint.rect = band;
            glint.color = {1.f, 1.f, 1.f, kShineAlpha * item.color.a};
            glint.fillAmount = 1.f;
            glint.fillMethod = dn::FillMethod::Horizontal;
            glint.cornerRadius = std::min(item.cornerRadius, band.z * 0.5f);
            glint.shadow = false;
            glint.raised = false;
            glint.sprite.clear();
        } else {
            dn::UiText& text = NextElement<dn::UiText>(ui, used);
            text.rect = item.rect;
            text.text = item.text;
            text.size = item.fontSize;
            text.color = item.color;
            text.align = ToAlign(item.alignment);
            text.face = item.bold ? dn::FontFace::Bold : dn::FontFace::Regular;
            text.minFit = item.bestFit ? dn::Text::kMinFit : 1.f;
            const bool light = Luminance(item.color) > kLightText;
            text.outlineColor = light ? glm::vec4(kTextRim, kTextRimAlpha * item.color.a) : glm::vec4(0.f);
            text.outlineWidth = light ? std::clamp(item.fontSize * 0.07f, 2.f, 6.f) : 0.f;
        }
    }
    ui.resize(used);
    counts_.ui = int(used);
}

void SceneView::DeliverFinger(const dn::WindowEvent& event) {
    switch (event.kind) {
        case dn::WindowEventKind::FingerDown:
            ui_.PointerDown(event.finger, event.position);
            break;
        case dn::WindowEventKind::FingerMove:
            ui_.PointerMove(event.finger, event.position);
            break;
        case dn::WindowEventKind::FingerUp:
            ui_.PointerUp(event.finger, event.position);
            break;
        default:
            break;
    }
}

}  // namespace deepnib
