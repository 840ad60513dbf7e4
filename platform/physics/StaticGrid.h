#pragma once
// Loose uniform grid for static colliders. Each item lives in the one cell that holds the centre of its
// bounds, so inserting and removing touch a single cell whatever the item's size, and an item costs one
// 4-byte link. Items may reach at most one cell beyond their centre; queries widen by the largest half size
// binned so far.
//
// Cells live in one of two places. Where items crowd together (a mine's shaft of blocks) a dense window, a
// flat array of cell heads over a box of cells, answers a query by plain indexing; it is made once 256
// items sit in a box of at most 16 cells an item, and remade, larger, when as many items again gather
// outside it. When a few far items (a mine's treasures) would stretch that box too far, the box covers only
// the bricks of 4x4x4 cells that hold a crowd, and the far items stay hashed. Every other cell sits in an
// open-addressed hash table (linear probing, backward-shift removal, at most half full), so memory follows
// the occupied cells, never the extent of the world; a count of its items per brick of 4x4x4 cells (in
// buckets) lets a query skip the empty bricks with one look each, rather than probing every cell. The window
// keeps such counts too, so a query over a dug-out part of it reads a few counts, not every empty cell.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace dn {

class StaticGrid {
  public:
    explicit StaticGrid(float cellSize);  // cellSize must be positive and finite

    float CellSize() const { return cellSize_; }
    std::size_t Count() const { return items_; }
    std::size_t HashedCount() const { return hashItems_; }  // items outside the window, probed cell by cell
    bool Fits(glm::vec3 halfSize) const;                    // true when items of this half size may be binned
    // Adds item (a small index, not binned yet) whose bounds have this centre and half size; it must fit.
    void Insert(uint32_t item, glm::vec3 centre, glm::vec3 halfSize);
    void Remove(uint32_t item, glm::vec3 centre);  // centre must equal the one given to Insert
    void Reserve(std::size_t items);  // room for item indices below items; the cell table grows as cells fill
    std::size_t MemoryBytes() const;  // bytes held by the grid's own buffers

    // Calls visit(item) once for every item whose bounds may touch the box [lo, hi], and for few others.
    // Cost: the cells the widened box covers, capped by the size of the cell table. visit must not change the
    // grid.
    template <class Visit>
    void ForEachNear(glm::vec3 lo, glm::vec3 hi, Visit&& visit) const;

    // Walks the cells along a ray (unit direction) in order and calls visit(item, best) for the items that
    // may lie on it; visit lowers best to the nearest hit found so far, and the walk stops once no unvisited
    // item can be hit nearer. Each item is visited at most once. Cost: 27 cells at the start, then 9 per cell
    // crossed, within the region that has ever held items. visit must not change the grid.
    template <class Visit>
    void ForEachAlongRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, Visit&& visit) const;

  private:
    using Cell = glm::ivec3;
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};
    static constexpr uint32_t kNoItem = ~uint32_t{0};
    // A window cell holds its first item, with this bit set when more follow in next_.
    static constexpr uint32_t kMore = uint32_t{1} << 31;
    static constexpr std::size_t kNoSlot = ~std::size_t{0};

    // Coordinates beyond the cell range clamp to its edge: far cells merge, which costs time but never a
    // contact.
    static constexpr int kCellLimit = (1 << 20) - 1;
    // The floor of v, clamped to the cell range; NaN gives the low end. Branch-free and inline, so a query's
    // cells stay in registers: the clamp comes first, so truncation is exact and one correction floors it.
    static int ClampedFloor(float v) {
        const float limit = static_cast<float>(kCellLimit);
        const float low = -limit < v ? v : -limit;  // NaN compares false: the low end
        const float clamped = low < limit ? low : limit;
        const int towardsZero = static_cast<int>(clamped);
        return towardsZero - int(static_cast<float>(towardsZero) > clamped);
    }
    Cell CellOf(glm::vec3 p) const {
        return Cell(ClampedFloor(p.x * inverseCellSize_), ClampedFloor(p.y * inverseCellSize_),
                    ClampedFloor(p.z * inverseCellSize_));
    }
    static uint64_t Key(Cell c);
    static Cell BrickOf(Cell c) { return Cell(c.x >> 2, c.y >> 2, c.z >> 2); }  // floors, negatives too
    void CountInBrick(Cell c, int change);
    bool RemakeWindow(Cell lo, Cell hi);           // over [lo, hi], with room enough for the items inside
    void NoteCrowd(Cell c, uint32_t bucketCount);  // widens the crowd's box when c lies in a crowded brick
    bool CountCrowd(Cell brick, Cell& lo, Cell& hi) const;  // crowded? and the bounds of its occupied cells
    bool IsCrowded(Cell brick) const;  // found crowded since the crowd was last forgotten
    void MarkCrowded(Cell brick);
    void ForgetCrowd();
    static Cell CellOfKey(uint64_t key);
    std::size_t Find(uint64_t key) const;
    uint32_t Head(Cell c) const;
    void Grow();
    void EraseSlot(std::size_t slot);
    bool InWindow(Cell c) const {
        return c.x >= windowLo_.x && c.y >= windowLo_.y && c.z >= windowLo_.z && c.x <= windowHi_.x &&
               c.y <= windowHi_.y && c.z <= windowHi_.z;
    }
    std::size_t WindowIndex(Cell c) const {  // y runs fastest: a pen's query walks columns of cells
        const Cell d = c - windowLo_;
        return (std::size_t(d.x) * std::size_t(windowSize_.z) + std::size_t(d.z)) *
                   std::size_t(windowSize_.y) +
               std::size_t(d.y);
    }
    void MaybeRemakeWindow();
    uint32_t& WindowBrick(Cell c) {
        const Cell b = (c - windowLo_) >> 2;
        return windowBricks_[(std::size_t(b.x) * std::size_t(windowBricksSize_.z) + std::size_t(b.z)) *
                                 std::size_t(windowBricksSize_.y) +
                             std::size_t(b.y)];
    }
    bool WindowHasItems(Cell lo, Cell hi) const;  // some item's centre lies in [lo, hi], inside the window
    bool ClipRay(glm::vec3 origin, glm::vec3 direction, float& t0, float& t1) const;

    template <class Visit>
    void VisitCells(Cell lo, Cell hi, Visit& visit) const;
    template <class Visit>
    [[gnu::noinline]] void VisitHashed(Cell lo, Cell hi, Visit& visit) const;  // lo, hi within the grid

    float cellSize_;
    float inverseCellSize_;
    float margin_ = 0.0f;  // largest half size binned since creation; never shrinks
    Cell minCell_{0};      // bounds of every cell that has held an item since the grid was last empty
    Cell maxCell_{-1};
    std::vector<uint64_t> keys_;   // cell table: packed cell coordinates, kEmptyKey when free
    std::vector<uint32_t> heads_;  // cell table: first item of the cell
    std::vector<uint32_t> next_;   // per item: next item of its cell
    std::size_t cells_ = 0;        // in the hash table
    std::size_t items_ = 0;
    std::size_t hashItems_ = 0;
    // Where the hashed items crowd: the bounds of every hashed item in a brick found crowded since the
    // hash table was last empty or the window last remade (lo > hi: none), and the set of those bricks.
    Cell crowdLo_{0};
    Cell crowdHi_{-1};
    std::vector<uint64_t> crowded_;  // open-addressed set of brick keys, kEmptyKey when free
    std::size_t crowdedCount_ = 0;
    // Hashed items per bucket of bricks: a brick whose bucket is empty holds none, so a query skips it with
    // one look; a shared bucket only costs the probes of a brick that turns out empty.
    // There are at least as many buckets as slots in the cell table, so at least twice as many as bricks.
    static constexpr std::size_t kFirstBrickBuckets = 4096;
    std::size_t BrickBucket(Cell brick) const;
    void RecountBricks();  // sizes the buckets to the cell table and counts its items afresh
    std::vector<uint32_t> bricks_ = std::vector<uint32_t>(kFirstBrickBuckets, 0);
    Cell hashMin_{0};  // bounds of every cell the hash table has held since it was last empty
    Cell hashMax_{-1};
    std::vector<uint32_t> window_;  // dense cell heads over [windowLo_, windowHi_]
    // Items per brick of 4x4x4 window cells, counted from windowLo_: a query over a dug-out stretch of
    // the window looks at a few counts instead of every empty cell.
    std::vector<uint32_t> windowBricks_;
    Cell windowBricksSize_{0};
    Cell windowLo_{0};
    Cell windowHi_{-1};
    Cell windowSize_{0};
};

inline bool StaticGrid::WindowHasItems(Cell lo, Cell hi) const {
    const Cell from = (lo - windowLo_) >> 2, to = (hi - windowLo_) >> 2;
    for (int x = from.x; x <= to.x; ++x)
        for (int z = from.z; z <= to.z; ++z) {
            const uint32_t* column =
                &windowBricks_[(std::size_t(x) * std::size_t(windowBricksSize_.z) + std::size_t(z)) *
                               std::size_t(windowBricksSize_.y)];
            for (int y = from.y; y <= to.y; ++y)
                if (column[y] != 0) return true;
        }
    return false;
}

template <class Visit>
void StaticGrid::VisitCells(Cell lo, Cell hi, Visit& visit) const {
    lo = glm::max(lo, minCell_);
    hi = glm::min(hi, maxCell_);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;
    if (!window_.empty()) {
        const Cell wlo = glm::max(lo, windowLo_);
        const Cell whi = glm::min(hi, windowHi_);
        if (wlo.x <= whi.x && wlo.y <= whi.y && wlo.z <= whi.z && WindowHasItems(wlo, whi)) {
            for (int x = wlo.x; x <= whi.x; ++x) {
                for (int z = wlo.z; z <= whi.z; ++z) {
                    const uint32_t* column = &window_[WindowIndex(Cell(x, wlo.y, z))];
                    for (int y = 0; y <= whi.y - wlo.y; ++y) {
                        const uint32_t head = column[y];
                        if (head == kNoItem) continue;
                        visit(head & ~kMore);
                        if (!(head & kMore)) continue;  // most cells hold one item: no chain to follow
                        for (uint32_t item = next_[head & ~kMore]; item != kNoItem; item = next_[item])
                            visit(item);
                    }
                }
            }
        }
        // The hash table holds no item whose centre lies in the window's box.
        if (wlo == lo && whi == hi) return;
    }
    if (cells_ == 0) return;
    VisitHashed(lo, hi, visit);
}

// Out of line, so the window's path stays small enough to inline into each query.
template <class Visit>
void StaticGrid::VisitHashed(Cell lo, Cell hi, Visit& visit) const {
    lo = glm::max(lo, hashMin_);
    hi = glm::min(hi, hashMax_);
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return;
    uint64_t cellCount = uint64_t(hi.x - lo.x + 1) * uint64_t(hi.y - lo.y + 1) * uint64_t(hi.z - lo.z + 1);
    if (cellCount > keys_.size()) {
        for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
            if (keys_[slot] == kEmptyKey) continue;
            Cell c = CellOfKey(keys_[slot]);
            if (glm::any(glm::lessThan(c, lo)) || glm::any(glm::greaterThan(c, hi))) continue;
            for (uint32_t item = heads_[slot]; item != kNoItem; item = next_[item]) visit(item);
        }
        return;
    }
    const Cell brickLo = BrickOf(lo), brickHi = BrickOf(hi);
    for (int bx = brickLo.x; bx <= brickHi.x; ++bx) {
        for (int by = brickLo.y; by <= brickHi.y; ++by) {
            for (int bz = brickLo.z; bz <= brickHi.z; ++bz) {
                if (bricks_[BrickBucket(Cell(bx, by, bz))] == 0) continue;
                const Cell from = glm::max(lo, Cell(bx, by, bz) * 4);
                const Cell to = glm::min(hi, Cell(bx, by, bz) * 4 + 3);
                if (!window_.empty() && InWindow(from) && InWindow(to)) continue;  // the window has those
                for (int x = from.x; x <= to.x; ++x)
                    for (int y = from.y; y <= to.y; ++y)
                        for (int z = from.z; z <= to.z; ++z)
                            for (uint32_t item = Head(Cell(x, y, z)); item != kNoItem; item = next_[item])
                                visit(item);
            }
        }
    }
}

template <class Visit>
void StaticGrid::ForEachNear(glm::vec3 lo, glm::vec3 hi, Visit&& visit) const {
    if (items_ == 0) return;
    VisitCells(CellOf(lo - margin_), CellOf(hi + margin_), visit);
}

template <class Visit>
void StaticGrid::ForEachAlongRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                 Visit&& visit) const {
    float best = maxDistance;
    float t0 = 0.0f;
    float t1 = maxDistance;
    if (items_ == 0 || !ClipRay(origin, direction, t0, t1)) return;
    auto visitItem = [&](uint32_t item) { visit(item, best); };
    // An item reaches at most one cell past the cell of its centre, so a hit in a cell is found by visiting
    // that cell's 3x3x3 neighbourhood; as the walk steps one axis at a time, each step adds one 3x3 layer.
    Cell lowest = minCell_ - 1;
    Cell highest = maxCell_ + 1;
    Cell cell = glm::clamp(CellOf(origin + direction * t0), lowest, highest);
    Cell step(0);
    glm::vec3 tNext(INFINITY);
    glm::vec3 tDelta(INFINITY);
    for (int i = 0; i < 3; ++i) {
        if (direction[i] > 0.0f) {
            step[i] = 1;
            tNext[i] = (static_cast<float>(cell[i] + 1) * cellSize_ - origin[i]) / direction[i];
            tDelta[i] = cellSize_ / direction[i];
        } else if (direction[i] < 0.0f) {
            step[i] = -1;
            tNext[i] = (static_cast<float>(cell[i]) * cellSize_ - origin[i]) / direction[i];
            tDelta[i] = -cellSize_ / direction[i];
        }
    }
    VisitCells(cell - 1, cell + 1, visitItem);
    for (;;) {
        int axis = tNext.x <= tNext.y ? (tNext.x <= tNext.z ? 0 : 2) : (tNext.y <= tNext.z ? 1 : 2);
        float tExit = tNext[axis];
        if (best < tExit || tExit > t1) return;
        cell[axis] += step[axis];
        if (cell[axis] < lowest[axis] || cell[axis] > highest[axis]) return;
        tNext[axis] += tDelta[axis];
        Cell lo = cell - 1;
        Cell hi = cell + 1;
        lo[axis] = hi[axis] = cell[axis] + step[axis];
        VisitCells(lo, hi, visitItem);
    }
}

}  // namespace dn
