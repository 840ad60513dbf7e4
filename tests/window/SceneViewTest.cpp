/*
 * Checks that SceneView turns a world and its interface into one render frame: mesh instances,
 * custom meshes, billboards, world labels, ordered interface elements and a camera. The tests set
 * up objects and components, step the world with Frame where something has to run, then call Build
 * and read the frame or the counts. The frame belongs to the view and is refilled by the next
 * Build, so a scene change shows only after another call. Input runs the other way, with
 * DeliverFinger handing window events to the interface. Two tests watch the mesh rows that the
 * view keeps between builds, and the last one counts the allocations of a settled scene.
 */
#include "app/SceneView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/SceneComponents.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/camera/Camera.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/physics/ChildRows.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/ui/UiTestWorld.h"
#include "tests/window/AllocationCounter.h"

namespace deepnib {
namespace {

using dn::GameObject;

// Adds a SceneView to the interface test world. The view is constructed from the base fixture's
// world and ui, so it is made after the base set-up and dropped before the base tear-down.
class SceneViewTest : public dn::test::UiTestWorld {
  protected:
    void SetUp() override {
        UiTestWorld::SetUp();
        view = std::make_unique<SceneView>(*world, *ui);
    }
    void TearDown() override {
        view.reset();
        UiTestWorld::TearDown();
    }

    // The position is local to the parent, or to the scene when no parent is given. The object
    // stays reachable through the returned renderer's gameObject().
    dn::MeshRenderer* MakeMesh(const std::string& name, glm::vec3 position, GameObject* parent = nullptr) {
        GameObject* o = world->CreateObject(name, parent);
        o->transform().SetLocalPosition(position);
        return o->AddComponent<dn::MeshRenderer>();
    }
    // The vector is x, y, width and height in interface pixels, the same order the tests later
    // expect in UiRect::rect.
    GameObject* MakeElement(const std::string& name, GameObject* parent, glm::vec4 xywh) {
        return &Place(world->CreateObject(name, parent), xywh)->gameObject();
    }
    // Reads one interface element as the kind the test expects. The function returns a reference,
    // so it cannot use the ASSERT macros, which need a void function; after a failed expectation,
    // at() or std::get throws and ends the test there. The reference points into the view's frame,
    // so use it before the next Build.
    template <class T>
    const T& UiAt(size_t index) {
        const auto& elements = view->frame().ui;
        EXPECT_LT(index, elements.size());
        EXPECT_TRUE(std::holds_alternative<T>(elements.at(index))) << "element " << index;
        return std::get<T>(elements.at(index));
    }

    std::unique_ptr<SceneView> view;
};

TEST_F(SceneViewTest, EveryActiveMeshRendererIsAnInstanceWithItsWorldMatrix) {
    GameObject* pen = world->CreateObject("Pen");
    pen->transform().SetLocalPosition({1.f, -20.f, 0.f});
    pen->transform().SetLocalScale(glm::vec3(2.f));
    dn::MeshRenderer* tip = MakeMesh("Tip", {0.f, -0.5f, 0.f}, pen);
    tip->SetMesh(dn::MeshShape::Cone);
    tip->SetColor({0.9f, 0.2f, 0.1f, 1.f});
    tip->SetOutline(true);
    // This and the next two renderers are each left out for a different reason: an inactive
    // object, a disabled component, and a colour with zero alpha. Only the tip may remain in the
    // frame.
    MakeMesh("Hidden", {}, nullptr)->gameObject().SetActive(false);
    MakeMesh("Disabled", {}, nullptr)->SetEnabled(false);
    MakeMesh("Clear", {}, nullptr)->SetColor({1.f, 1.f, 1.f, 0.f});

    const dn::RenderFrame& frame = view->Build();
    ASSERT_EQ(frame.meshes.size(), 1u);
    const dn::MeshInstance& instance = frame.meshes[0];
    EXPECT_EQ(instance.mesh, dn::MeshKind::Cone);
    EXPECT_EQ(instance.color, tip->color());
    EXPECT_TRUE(instance.outline);
    // The cone's top is at y 0.5 in its own space, so sending that point through the matrix tests
    // the parent's position and scale together with the child's offset.
    const glm::vec4 apex = instance.model * glm::vec4(0.f, 0.5f, 0.f, 1.f);
    EXPECT_NEAR(apex.x, 1.f, 1e-5f);
    EXPECT_NEAR(apex.y, -20.f, 1e-5f);  // parent at -20, child 0.5 * 2 down, apex 0.5 * 2 up
    EXPECT_EQ(view->counts().meshes, 1);

    // Each shape is drawn as the renderer's mesh of the same name.
    const std::pair<dn::MeshShape, dn::MeshKind> shapes[] = {
        {dn::MeshShape::Cube, dn::MeshKind::Cube},         {dn::MeshShape::Sphere, dn::MeshKind::Sphere},
        {dn::MeshShape::Cylinder, dn::MeshKind::Cylinder}, {dn::MeshShape::Cone, dn::MeshKind::Cone},
        {dn::MeshShape::Capsule, dn::MeshKind::Capsule},   {dn::MeshShape::Plane, dn::MeshKind::Plane}};
    for (const auto& [shape, kind] : shapes) {
        // The same renderer is reused for all six shapes, so this also shows that a change of
        // shape reaches a row that is already being drawn.
        tip->SetMesh(shape);
        EXPECT_EQ(view->Build().meshes.at(0).mesh, kind) << dn::MeshShapeName(shape);
    }

    // Moving and hiding show up on the next build.
    pen->transform().SetLocalPosition({1.f, -30.f, 0.f});
    // The tip's origin sits at -30 + (-0.5 * 2) = -31, since the parent's scale stretches the
    // child's offset.
    EXPECT_NEAR((view->Build().meshes.at(0).model * glm::vec4(0.f, 0.f, 0.f, 1.f)).y, -31.f, 1e-5f);
    // Only the parent is switched off. The tip's own flag stays on, so the empty list shows that
    // activity is taken through the hierarchy.
    pen->SetActive(false);
    EXPECT_TRUE(view->Build().meshes.empty());
}

// The feed keeps its rows by what changes. After every one of a long run of random changes (moves of
// parents and children, looks set, objects hidden and shown, renderers disabled, made and destroyed,
// custom and see-through ones) it must hold exactly what walking every renderer afresh would give.
TEST_F(SceneViewTest, TheKeptRowsAreWhatAFreshWalkOfTheSceneWouldFilm) {
    // The reference answer, worked out with no memory of earlier builds. It skips a renderer that
    // is inactive or disabled, fully see-through, or of the Custom shape, which goes to a separate
    // list. Rows become strings so that a mismatch prints readably, and they are sorted because
    // the order of the kept rows is not part of the promise.
    const auto fresh = [this] {
        std::vector<std::string> rows;
        world->ForEachOfType<dn::MeshRenderer>([&rows](const dn::MeshRenderer& r) {
            if (!r.isActiveAndEnabled() || r.color().a <= 0.f || r.mesh() == dn::MeshShape::Custom) return;
            // Column 3 holds the world position. The x of column 0 carries scale and turn
            // together: a uniform scale of 2 turned 60 degrees about z gives 2 * cos 60 = 1.
            const glm::mat4& m = r.transform().localToWorld();
            rows.push_back(testing::PrintToString(std::make_tuple(int(r.mesh()), m[3].x, m[3].y, m[3].z,
                                                                  m[0].x, r.color().r, r.color().a,
                                                                  r.outline(), float(r.gloss()))));
        });
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Must list the same fields in the same order as the walk above, or equal scenes would print
    // differently. The shape is compared as a number, which relies on MeshShape and MeshKind
    // sharing values for the shapes used here.
    const auto filmed = [this] {
        std::vector<std::string> rows;
        for (const dn::MeshInstance& i : view->Build().meshes)
            rows.push_back(testing::PrintToString(
                std::make_tuple(int(i.mesh), i.model[3].x, i.model[3].y, i.model[3].z, i.model[0].x,
                                i.color.r, i.color.a, i.outline, float(i.look.gloss))));
        std::sort(rows.begin(), rows.end());
        return rows;
    };

    // References rather than raw pointers, because steps below destroy objects that stay listed.
    // Get() then gives null, and each use checks for it. The list starts with 4 blocks and 24
    // pieces.
    std::vector<dn::ObjectRef> parents, all;
    for (int p = 0; p < 4; ++p) {
        GameObject* parent = world->CreateObject("Block");
        parents.emplace_back(parent);
        all.emplace_back(parent);
        for (int c = 0; c < 6; ++c)
            all.emplace_back(&MakeMesh("Piece", {float(c), 0.f, 0.f}, parent)->gameObject());
    }
    // A fixed seed makes each run take the same steps, so the step number in the trace is enough
    // to find a failure again.
    dn::Random random(11);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // The upper bound has to be exclusive, as the result is used directly as an index; the
        // same holds for the picks from the four parents below.
        GameObject* o = all[size_t(random.Range(0, int(all.size())))].Get();
        // Blocks have no renderer, so the look changes below do nothing when a block is picked,
        // while moves, hiding and destruction still apply to it.
        dn::MeshRenderer* r = o ? o->GetComponent<dn::MeshRenderer>() : nullptr;
        switch (random.Range(0, 9)) {
            case 0:
                if (o) o->transform().Translate({random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), 0.f});
                break;
            case 1:
                // Turns or moves a block without touching its pieces, so the kept rows must follow
                // a parent's change as well as a piece's own.
                if (GameObject* p = parents[size_t(random.Range(0, 4))].Get())
                    p->transform().Rotate({0, 0, 1}, 30.f);
                break;
            case 2:
                // One time in four the alpha is 0, which takes the row out while the renderer
                // stays active. A later colour change can bring it back.
                if (r) r->SetColor({random.Range(0.f, 1.f), 0.5f, 0.5f, random.Range(0, 4) == 0 ? 0.f : 1.f});
                break;
            case 3:
                // On a block this hides or shows its pieces as well, so several rows can come or
                // go in one step.
                if (o) o->SetActive(!o->activeSelf());
                break;
            case 4:
                if (r) r->SetEnabled(!r->enabled());
                break;
            case 5:
                if (r) {
                    // One time in three the piece turns Custom and must leave the list of built-in
                    // shapes. Turning it back to a sphere has to bring its row back with the
                    // current look.
                    r->SetMesh(random.Range(0, 3) == 0 ? dn::MeshShape::Custom : dn::MeshShape::Sphere);
                    r->SetOutline(!r->outline());
                    r->SetGloss(dn::Share(random.Range(0.f, 1.f)));
                }
                break;
            case 6:
                // Only every third step may destroy, about one step in 27 overall, so the scene
                // thins out slowly and keeps enough rows to test.
                if (o && step % 3 == 0) world->Destroy(o);
                break;
            case 7: {
                GameObject* parent = parents[size_t(random.Range(0, 4))].Get();
                // If the chosen block has been destroyed, the parent is null and the new piece is
                // made without one.
                all.emplace_back(&MakeMesh("New", {random.Range(-5.f, 5.f), 2.f, 0.f}, parent)->gameObject());
                break;
            }
            default:
                if (GameObject* p = parents[size_t(random.Range(0, 4))].Get())
                    p->transform().SetLocalScale(glm::vec3(random.Range(0.5f, 2.f)));
                break;
        }
        world->Frame(1.f / 60.f);
        // Compared after every step and not just at the end, so a row that goes wrong is caught at
        // the change that caused it.
        EXPECT_EQ(filmed(), fresh());
    }
}

// A piece a block keeps as a row of data keeps its picture: the rows are what they were, whatever else comes
// and goes; a piece built again owns its picture once more, and rows that go take theirs along. A view made
// after pieces were kept brings them back as objects, so each has its picture.
TEST_F(SceneViewTest, PiecesKeptAsRowsKeepTheirPicturesUntilBuiltAgainOrGone) {
    // Each piece has its own x and its own colour, so a picture that lands on the wrong row
    // changes the printed list. The temporary stream closes at the end of this statement, so the
    // template is fully written before it is instantiated.
    std::ofstream(dir / "templates" / "Row.json") << R"({"name": "Row", "children": [
        {"name": "P0", "position": [0, 0, 0], "components": [{"type": "BoxCollider"},
          {"type": "MeshRenderer", "color": [1, 0, 0, 1]}]},
        {"name": "P1", "position": [1, 0, 0], "components": [{"type": "BoxCollider"},
          {"type": "MeshRenderer", "color": [0, 1, 0, 1]}]},
        {"name": "P2", "position": [2, 0, 0], "components": [{"type": "BoxCollider"},
          {"type": "MeshRenderer", "color": [0, 0, 1, 1]}]}]})";
    dn::RegisterPhysicsComponents(dn::ComponentRegistry::Instance());
    dn::RegisterSceneComponents(dn::ComponentRegistry::Instance());
    // A local whose address is handed to the world, so it has to be taken out again before this
    // test body ends.
    dn::PhysicsSystem physics;
    world->AddSystem(&physics);
    // Position and colour are enough to tell these pieces apart. Sorting lets rows change places
    // inside the view without a difference here.
    const auto filmed = [this] {
        std::vector<std::string> rows;
        for (const dn::MeshInstance& i : view->Build().meshes)
            rows.push_back(testing::PrintToString(
                std::make_tuple(i.model[3].x, i.model[3].y, i.color.r, i.color.g, i.color.b)));
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Turns the children of a block into rows of data. The predicate accepts each child, so the
    // block is left with no child objects.
    const auto keep = [](GameObject& root) {
        return dn::ChildRows::Compact(
            root, [](const GameObject&) { return true; }, nullptr);
    };

    // Made before the block, so that removing it later disturbs rows that come after it. Its place
    // at x 9, y 0 is away from the block's pieces, which stand at x 0 to 2 and y 5.
    MakeMesh("Before", {9, 0, 0});
    GameObject* block = world->Instantiate("Row", {0, 5, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(block, nullptr);
    const std::vector<std::string> all = filmed();
    ASSERT_EQ(all.size(), 4u);
    // From here the pieces are data only, yet the list taken while they were objects must still
    // match.
    dn::ChildRows* rows = keep(*block);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(block->childCount(), 0);
    EXPECT_EQ(filmed(), all);

    world->Destroy(world->FindObjectByName("Before"));  // its row goes, and the last kept row takes its place
    world->Frame(1.f / 60.f);
    // Same place and same default look as the mesh just destroyed, so the list taken at the start
    // stays the right answer.
    MakeMesh("After", {9, 0, 0});
    EXPECT_EQ(filmed(), all);

    // Index 2 is P2, the blue piece at x 2. The other two remain rows, so the block now holds both
    // kinds at once.
    GameObject* p2 = rows->Restore(2);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(filmed(), all) << "built again in its own picture";
    // White shows that the object drives its picture again. The blue set afterwards returns the
    // scene to the first list.
    p2->GetComponent<dn::MeshRenderer>()->SetColor({1, 1, 1, 1});
    EXPECT_NE(filmed(), all) << "which it owns again";
    p2->GetComponent<dn::MeshRenderer>()->SetColor({0, 0, 1, 1});

    // The block goes while two pieces are rows and one is an object, so both ways of leaving the
    // frame are covered.
    world->Destroy(block);
    world->Frame(1.f / 60.f);
    EXPECT_EQ(filmed().size(), 1u) << "only the other mesh is left";

    // Stands where the first block stood, so with the mesh called After the scene again matches
    // the first list.
    GameObject* second = world->Instantiate("Row", {0, 5, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(keep(*second), nullptr);
    // The old view is dropped first; assigning directly would construct the new one while the old
    // one still existed.
    view.reset();
    view = std::make_unique<SceneView>(*world, *ui);
    EXPECT_EQ(second->childCount(), 3) << "brought back for the new view";
    EXPECT_EQ(filmed(), all);

    // The objects with colliders go, and a frame runs, while the physics system is still part of
    // the world. Only then is the system removed.
    world->Destroy(second);
    world->Destroy(world->FindObjectByName("After"));
    world->Frame(1.f / 60.f);
    world->RemoveSystem(&physics);
}

TEST_F(SceneViewTest, ACustomRendererDrawsItsObjectsOwnMeshAndNothingWithoutOne) {
    dn::MeshRenderer* mound = MakeMesh("Mound", {2.f, 0.f, 0.f}, nullptr);
    mound->SetMesh(dn::MeshShape::Custom);
    // No mesh is assigned to the filter, yet an entry is expected: having the filter is what makes
    // a Custom renderer drawable here.
    auto* filter = mound->gameObject().AddComponent<dn::MeshFilter>();
    // Without a filter there is nothing to draw, so this one must appear in neither list.
    MakeMesh("NoFilter", {}, nullptr)->SetMesh(dn::MeshShape::Custom);

    const dn::RenderFrame& frame = view->Build();
    EXPECT_TRUE(frame.meshes.empty());
    ASSERT_EQ(frame.customMeshes.size(), 1u);
    EXPECT_EQ(frame.customMeshes[0].mesh, filter->sharedMesh());
    EXPECT_NEAR(frame.customMeshes[0].model[3].x, 2.f, 1e-6f);
    // Once the object takes its own copy to change, that copy is what is drawn.
    dn::Mesh& own = filter->mesh();
    // Compares addresses, not contents: the frame has to point at the very mesh the object will go
    // on changing.
    EXPECT_EQ(view->Build().customMeshes.at(0).mesh.get(), &own);
}

TEST_F(SceneViewTest, TheCameraIsTheMainCamerasPoseAndLens) {
    // A second camera with a different lens and place, made first and left untagged. If the view
    // took the first camera it found, the checks below would fail.
    GameObject* other = world->CreateObject("Other");
    other->AddComponent<dn::Camera>()->fieldOfView = 20.f;
    other->transform().SetLocalPosition({50.f, 0.f, 0.f});
    GameObject* main = world->CreateObject("Main");
    main->SetTag("MainCamera");
    auto* lens = main->AddComponent<dn::Camera>();
    lens->fieldOfView = 42.f;
    lens->nearClip = 0.5f;
    lens->farClip = 300.f;
    main->transform().SetLocalPosition({0.f, -12.f, -18.f});
    main->transform().SetLocalEulerAngles({15.f, 0.f, 0.f});

    const dn::RenderCamera& camera = view->Build().camera;
    EXPECT_EQ(camera.position, glm::vec3(0.f, -12.f, -18.f));
    // The dot product of two unit quaternions is 1 when they are the same rotation, which allows
    // for rounding better than comparing components.
    EXPECT_NEAR(glm::dot(camera.rotation, main->transform().rotation()), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.fovDegrees, 42.f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera.farPlane, 300.f);

    // The rig moves the main camera; without one, the view holds where it last was.
    main->transform().SetLocalPosition({0.f, -40.f, -18.f});
    EXPECT_FLOAT_EQ(view->Build().camera.position.y, -40.f);
    // The other camera is still active, so this also shows that the view holds its last pose and
    // does not fall back to an untagged camera.
    main->SetActive(false);
    EXPECT_FLOAT_EQ(view->Build().camera.position.y, -40.f);
    EXPECT_FLOAT_EQ(view->Build().camera.fovDegrees, 42.f);
}

TEST_F(SceneViewTest, ParticlesOfActiveEmittersAreBillboards) {
    GameObject* smoke = world->CreateObject("Smoke");
    // Kept inactive while the emitter is added and configured, so that it starts with these
    // settings and not with its defaults.
    smoke->SetActive(false);
    auto* emitter = smoke->AddComponent<dn::ParticleEmitter>();
    emitter->burstCount = 7;
    // With no steady emission the burst is the only source, so exactly 7 particles exist after one
    // frame.
    emitter->emissionRate = 0.f;
    emitter->startSpeed = 0.f;
    emitter->startSize = 0.3f;
    emitter->color = {1.f, 0.5f, 0.f, 1.f};
    smoke->transform().SetLocalPosition({2.f, -5.f, 0.f});
    smoke->SetActive(true);
    world->Frame(1.f / 60.f);

    const dn::RenderFrame& frame = view->Build();
    ASSERT_EQ(frame.billboards.size(), 7u);
    const dn::Particle& first = emitter->particles()[0];
    EXPECT_EQ(frame.billboards[0].position, first.position);
    EXPECT_FLOAT_EQ(frame.billboards[0].size, first.size);
    EXPECT_EQ(frame.billboards[0].color, first.color);
    EXPECT_EQ(view->counts().billboards, 7);

    smoke->SetActive(false);
    EXPECT_TRUE(view->Build().billboards.empty());
}

TEST_F(SceneViewTest, TextMeshesAreOutlinedWorldLabelsSizedByTheirScale) {
    GameObject* earn = world->CreateObject("EarnAmount");
    earn->transform().SetLocalPosition({3.f, -8.f, -1.f});
    earn->transform().SetLocalScale(glm::vec3(1.5f));
    auto* text = earn->AddComponent<dn::TextMesh>();
    text->text = "$125";
    text->height = 0.8f;
    text->color = {0.4f, 1.f, 0.4f, 1.f};
    // A text mesh with no text must give no label, which is why one label is expected from two
    // objects.
    world->CreateObject("Blank")->AddComponent<dn::TextMesh>();

    const dn::RenderFrame& frame = view->Build();
    ASSERT_EQ(frame.labels.size(), 1u);
    const dn::WorldText& label = frame.labels[0];
    EXPECT_EQ(label.text, "$125");
    EXPECT_EQ(label.position, glm::vec3(3.f, -8.f, -1.f));
    // The height is multiplied by the object's scale: 0.8 * 1.5 = 1.2.
    EXPECT_FLOAT_EQ(label.height, 1.2f);
    EXPECT_EQ(label.color, text->color);
    EXPECT_GT(label.outlineColor.a, 0.f);
    // The rim has to be clearly darker than the text. The text colour has length of about 1.15, so
    // the rim's must stay under about 0.57.
    EXPECT_LT(glm::length(glm::vec3(label.outlineColor)), glm::length(glm::vec3(text->color)) * 0.5f);

    // The pop-in tween starts from scale 0: nothing to draw yet.
    earn->transform().SetLocalScale(glm::vec3(0.f));
    EXPECT_TRUE(view->Build().labels.empty());
}

TEST_F(SceneViewTest, InterfaceItemsMapToRectsAndTextsInDrawOrder) {
    GameObject* canvas = MakeCanvas("Canvas");
    struct Case {
        int fillMethod;
        float fillAmount;
        dn::FillMethod method;
        float shown;
    };
    // The last column is the amount expected in the frame. Without a fill method the image is
    // drawn whole, so its 0.3 is ignored and 1 comes out; the others pass their amount through.
    const Case cases[] = {{dn::Image::kFillNone, 0.3f, dn::FillMethod::Horizontal, 1.f},
                          {dn::Image::kFillHorizontal, 0.3f, dn::FillMethod::Horizontal, 0.3f},
                          {dn::Image::kFillVertical, 0.6f, dn::FillMethod::Vertical, 0.6f},
                          {dn::Image::kFillRadial, 0.9f, dn::FillMethod::Radial, 0.9f}};
    for (int i = 0; i < 4; ++i) {
        auto* image = MakeElement("Bar" + std::to_string(i), canvas, {10.f, 100.f * i, 200.f, 50.f})
                          ->AddComponent<dn::Image>();
        image->fillMethod = cases[i].fillMethod;
        image->fillAmount = cases[i].fillAmount;
        image->sprite = i == 3 ? "coin" : "";
        image->cornerRadius = 12.f;
        image->color = {0.2f, 0.6f, 1.f, 1.f};
    }
    auto* money = MakeElement("Money", canvas, {600.f, 40.f, 400.f, 90.f})->AddComponent<dn::Text>();
    money->text = "$1.25K";
    money->fontSize = 70.f;
    money->alignment = dn::Text::kRight;
    money->bold = true;
    auto* hint = MakeElement("Hint", canvas, {0.f, 1500.f, 1080.f, 60.f})->AddComponent<dn::Text>();
    hint->text = "Tap and hold to dig";
    hint->color = {0.1f, 0.1f, 0.2f, 1.f};
    hint->alignment = dn::Text::kLeft;

    view->Build();
    // Four images and two texts, in the order they were created, which is what the fixed indices
    // below rely on.
    ASSERT_EQ(view->frame().ui.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        const dn::UiRect& rect = UiAt<dn::UiRect>(i);
        EXPECT_EQ(rect.rect, glm::vec4(10.f, 100.f * i, 200.f, 50.f));
        EXPECT_EQ(rect.fillMethod, cases[i].method) << "fill method " << cases[i].fillMethod;
        EXPECT_FLOAT_EQ(rect.fillAmount, cases[i].shown) << "fill method " << cases[i].fillMethod;
        EXPECT_FLOAT_EQ(rect.cornerRadius, 12.f);
        EXPECT_EQ(rect.sprite, i == 3 ? "coin" : "");
    }
    const dn::UiText& moneyText = UiAt<dn::UiText>(4);
    EXPECT_EQ(moneyText.text, "$1.25K");
    EXPECT_FLOAT_EQ(moneyText.size, 70.f);
    EXPECT_EQ(moneyText.align, dn::TextAlign::Right);
    EXPECT_EQ(moneyText.face, dn::FontFace::Bold);
    EXPECT_GT(moneyText.outlineColor.a, 0.f);  // white on the scene: a dark rim keeps it readable
    EXPECT_GT(moneyText.outlineWidth, 0.f);
    const dn::UiText& hintText = UiAt<dn::UiText>(5);
    EXPECT_EQ(hintText.align, dn::TextAlign::Left);
    EXPECT_EQ(hintText.face, dn::FontFace::Regular);
    EXPECT_EQ(hintText.outlineColor.a, 0.f);  // dark text needs no rim
    EXPECT_EQ(view->counts().ui, 6);

    // An element that turns from a text into an image takes the other kind of slot.
    money->text.clear();
    // With its text cleared, the money element draws nothing, so the hint moves from slot 5 to
    // slot 4 and the new image takes slot 5, which held a text before.
    MakeElement("Late", canvas, {0.f, 0.f, 10.f, 10.f})->AddComponent<dn::Image>();
    view->Build();
    ASSERT_EQ(view->frame().ui.size(), 6u);
    EXPECT_EQ(UiAt<dn::UiText>(4).text, "Tap and hold to dig");
    EXPECT_EQ(UiAt<dn::UiRect>(5).rect, glm::vec4(0.f, 0.f, 10.f, 10.f));
}

// An opaque button stands up off the screen; a pressed one, a sprite and a see-through one (a dimmer that
// closes a dialog) lie flat. Rims and scaled labels come through as the elements set them.
TEST_F(SceneViewTest, ButtonsStandUpUnlessPressedSpritesOrSeeThrough) {
    GameObject* canvas = MakeCanvas("Canvas");
    struct Case {
        const char* name;
        float alpha;
        const char* sprite;
        bool standing;
    } cases[] = {{"Card", 1.f, "", true}, {"Dimmer", 0.6f, "", false}, {"Icon", 1.f, "coin", false}};
    for (const Case& c : cases) {
        GameObject* o = MakeElement(c.name, canvas, {0.f, 0.f, 1080.f, 200.f});
        auto* image = o->AddComponent<dn::Image>();
        image->color.a = c.alpha;
        image->sprite = c.sprite;
        // All three get the same rim, so the checks below show that it does not depend on whether
        // the button stands up.
        image->outlineColor = {1.f, 1.f, 1.f, 0.8f};
        image->outlineWidth = 4.f;
        o->AddComponent<dn::Button>();
    }
    auto* label = MakeElement("Label", canvas, {0.f, 300.f, 400.f, 100.f})->AddComponent<dn::Text>();
    label->text = "NEXT";
    label->fontSize = 60.f;
    label->gameObject().transform().SetLocalScale(glm::vec3(0.5f));
    view->Build();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const dn::UiRect& rect = UiAt<dn::UiRect>(i);
        EXPECT_EQ(rect.shadow, cases[i].standing) << cases[i].name;
        EXPECT_EQ(rect.raised, cases[i].standing) << cases[i].name;
        EXPECT_EQ(rect.outlineWidth, 4.f) << cases[i].name;
        EXPECT_EQ(rect.outlineColor, glm::vec4(1.f, 1.f, 1.f, 0.8f)) << cases[i].name;
    }
    // The font size follows the element's scale: 60 * 0.5 = 30.
    EXPECT_FLOAT_EQ(UiAt<dn::UiText>(3).size, 30.f) << "a label scales with its element";
}

TEST_F(SceneViewTest, AShineSweepsAGlintAcrossItsImageAndRests) {
    GameObject* button = MakeElement("Upgrade", MakeCanvas("Canvas"), {100.f, 1600.f, 300.f, 150.f});
    button->AddComponent<dn::Image>()->cornerRadius = 30.f;
    button->AddComponent<dn::ShineEffect>();

    std::vector<float> glintCentres;
    int resting = 0;
    // 150 frames are 2.5 seconds, enough to see both the sweep and the rest.
    for (int frame = 0; frame < 150; ++frame) {
        world->Frame(1.f / 60.f);
        view->Build();
        const auto& elements = view->frame().ui;
        ASSERT_EQ(elements.size(), 2u);
        const glm::vec4 glint = std::get<dn::UiRect>(elements[1]).rect;
        // A resting glint keeps its slot with zero width, which is why the element count stays at
        // 2 throughout.
        if (glint.z <= 0.f) {
            ++resting;
            continue;
        }
        EXPECT_GE(glint.x, 100.f);
        // The glint is cut off at the image's edges, 100 and 400. The small allowance covers
        // rounding when x and width are added.
        EXPECT_LE(glint.x + glint.z, 400.f + 1e-3f);
        EXPECT_EQ(glint.y, 1600.f);
        EXPECT_EQ(glint.w, 150.f);
        // While the glint is narrow, its corners must shrink with it: at 20 px wide the radius may
        // be at most 10, though the image's own is 30.
        EXPECT_LE(std::get<dn::UiRect>(elements[1]).cornerRadius, glint.z * 0.5f);
        glintCentres.push_back(glint.x + glint.z * 0.5f);
    }
    // Has to stop the test on failure, since the next lines read the first ten entries.
    ASSERT_GT(glintCentres.size(), 10u);
    EXPECT_GT(resting, 30);
    // Only the first ten, because a later sweep starts again from the left and would break the
    // order.
    EXPECT_TRUE(std::is_sorted(glintCentres.begin(), glintCentres.begin() + 10));  // left to right
    // The sweep must start within the first 60 px of the image and, by the next check, reach its
    // last 60 px.
    EXPECT_LT(glintCentres.front(), 160.f);
    EXPECT_GT(*std::max_element(glintCentres.begin(), glintCentres.end()), 340.f);

    button->GetComponent<dn::ShineEffect>()->SetEnabled(false);
    world->Frame(1.f / 60.f);
    EXPECT_EQ(view->Build().ui.size(), 1u);
}

TEST_F(SceneViewTest, FingersGoThroughTheUiHitTest) {
    GameObject* canvas = MakeCanvas("Canvas");
    int presses = 0;
    auto* button =
        MakeElement("SizeButton", canvas, {100.f, 1500.f, 300.f, 200.f})->AddComponent<dn::Button>();
    button->gameObject().AddComponent<dn::Image>();
    button->onClick.AddListener([&presses] { ++presses; });
    using Kind = dn::WindowEventKind;
    auto finger = [this](Kind kind, int id, glm::vec2 at) {
        view->DeliverFinger({.kind = kind, .finger = id, .position = at});
    };

    finger(Kind::FingerDown, 0, {200.f, 1600.f});
    // A small slide within the button between touch and lift must still count as a press.
    finger(Kind::FingerMove, 0, {210.f, 1610.f});
    finger(Kind::FingerUp, 0, {210.f, 1610.f});
    EXPECT_EQ(presses, 1);

    // Two fingers at once; one lifts away from the button, which does not press it.
    finger(Kind::FingerDown, 0, {200.f, 1600.f});
    finger(Kind::FingerDown, 1, {300.f, 1600.f});
    // Finger 1 went down on the button but lifts outside it, so it adds nothing. Finger 0 lifts
    // inside and brings the count to 2, which shows that each lift is matched to its own finger.
    finger(Kind::FingerUp, 1, {900.f, 200.f});
    finger(Kind::FingerUp, 0, {200.f, 1600.f});
    EXPECT_EQ(presses, 2);

    // Lifecycle events carry no finger.
    finger(Kind::Background, 0, {200.f, 1600.f});
    // The background event must not have started a touch, so this lift has nothing to finish and
    // the count stays at 2.
    finger(Kind::FingerUp, 0, {200.f, 1600.f});
    EXPECT_EQ(presses, 2);
    EXPECT_FALSE(ui->PrimaryPointerHeld());
}

TEST_F(SceneViewTest, ASteadyFrameAllocatesNothing) {
    for (int i = 0; i < 300; ++i) {
        // Lays the pieces out 20 to a row, with rows going down: piece 45 lands at x 5, y -2.
        dn::MeshRenderer* piece = MakeMesh("Piece", {float(i % 20), -float(i / 20), 0.f});
        piece->SetColor({0.5f, 0.3f, 0.2f, 1.f});
    }
    GameObject* main = world->CreateObject("Main");
    main->SetTag("MainCamera");
    main->AddComponent<dn::Camera>();
    GameObject* smoke = world->CreateObject("Smoke");
    auto* emitter = smoke->AddComponent<dn::ParticleEmitter>();
    emitter->emissionRate = 30.f;
    for (int i = 0; i < 3; ++i) {
        auto* label = world->CreateObject("Label")->AddComponent<dn::TextMesh>();
        // Short strings are stored inside the string object and copy without allocating, so only a
        // long text shows whether the view reuses its buffers.
        label->text = "$" + std::to_string(1000000 + i) + " and a long tail to leave the small-string buffer";
    }
    GameObject* canvas = MakeCanvas("Canvas");
    MakeElement("Panel", canvas, {0.f, 1500.f, 1080.f, 420.f})->AddComponent<dn::Image>();
    GameObject* shine = MakeElement("Shine", canvas, {100.f, 1600.f, 300.f, 150.f});
    shine->AddComponent<dn::Image>();
    shine->AddComponent<dn::ShineEffect>();
    auto* money = MakeElement("Money", canvas, {600.f, 40.f, 400.f, 90.f})->AddComponent<dn::Text>();
    money->text = "$1.25K";

    // Warm up past the emitter's pool filling and a full shine period, so every list has seen its peak.
    for (int i = 0; i < 200; ++i) {
        world->Frame(1.f / 60.f);
        view->Build();
    }
    long allocations = 0;
    for (int i = 0; i < 200; ++i) {
        world->Frame(1.f / 60.f);
        // Replaces one character in place, so the text differs from the frame before at the same
        // length and the view has fresh text to copy.
        money->text[2] = char('0' + i % 10);
        // Made after the world's step and the text change, so only allocations during Build are
        // counted.
        test::AllocationCounter counter;
        view->Build();
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Makes sure the zero was measured with the full scene being drawn and not with an empty
    // frame.
    EXPECT_EQ(view->counts().meshes, 300);
    EXPECT_EQ(view->counts().labels, 3);
}

}  // namespace
}  // namespace deepnib
