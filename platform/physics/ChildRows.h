#pragma once
// Keeps the plain children of a template's root as rows of data instead of scene objects, for blocks of
// many small pieces that mostly stand there until something touches them. A row holds on to its child's
// trigger collider (the same registration, so contacts keep their order) and to its picture in the window's
// feed, and costs a few bytes; the object itself is freed. The first time anything reaches a row (a trigger
// contact, a ray, or Restore) the child is built again from the template, takes its collider and picture
// back and goes live; from then on it is an ordinary object.
//
// Only a child exactly as the template built it can become a row: the template's own child at the same
// place, active, without children, not started, with no timers or routines, one enabled static collider
// registered with physics and at most one MeshRenderer. The caller vouches for the rest of what it holds:
// a row's Start never runs, so whatever its components would do there the caller does itself. A root's
// children become rows all together or not at all. Moving the root, or disabling the rows (or their object),
// brings them back first; destroying the object lets them go with it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace dn {

class Collider;

class ChildRows final : public Component {
  public:
    // Told of each child brought back, with its row, before the child goes live (Awake has not run).
    using Restored = std::function<void(GameObject& child, int row)>;
    using Accepts = bool (*)(const GameObject& child);

    // Turns every child of `root` into a row, in child order, and returns the rows; nullptr, with nothing
    // changed, when a child cannot be one (see above), `accepts` refuses one, or the root is no template's
    // root.
    static ChildRows* Compact(GameObject& root, Accepts accepts, Restored restored);

    int size() const { return int(rows_.size()); }  // rows made, brought back ones included
    int RowCount() const { return live_; }          // rows still kept as data
    bool IsKept(int row) const;

    // Builds the row's child again and makes it live (or leaves it inactive under an inactive root);
    // nullptr when the row was brought back already or its template fails to build it (logged; the row then
    // goes, with its collider).
    GameObject* Restore(int row);
    void RestoreAll();
    // The collider of the row registered under `id`, brought back; nullptr when no row of these holds it.
    Collider* RestoreCollider(ColliderId id);

    // The window feed's mark on a row's picture (see MeshRendererWatcher::HandOver).
    int& RenderMark(int row) { return rows_[size_t(row)].renderMark; }
    void ForgetRenderMarks();

    void OnDisable() override;  // brings the rows back; on the way out, lets them go
    void OnDestroy() override;  // lets any rows left go

  private:
    struct Row {
        ColliderId collider;  // kept after the row goes, as the rows are found by its creation order
        int renderMark = -1;
        uint16_t child = 0;  // its place among the template's children
        bool kept = true;
    };
    static bool CanBeRow(const GameObject& child, Collider*& collider);
    void Let(Row& row);  // gives up the row's collider and picture

    std::vector<Row> rows_;  // in child order, which is collider creation order
    int live_ = 0;
    Restored restored_;
};

}  // namespace dn
