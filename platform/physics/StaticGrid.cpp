/*
 * Bins items by the cell holding their centre, one cell per item, with the items of a cell chained
 * through next_. A cell inside the dense window array keeps its chain head there and a cell
 * outside keeps it in an open-addressing hash table, never in both, so InWindow alone decides
 * where Insert and Remove look. Hash inserts also count items per brick to find where they crowd,
 * and once enough items are hashed the window may be rebuilt wider to take them in. Remove needs a
 * centre in the same cell as the one given to Insert.
 */
#include "platform/physics/StaticGrid.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace dn {
namespace {

// Cell coordinates are packed 21 bits per axis (kCellLimit), so the top bit of a key is never set and all
// ones marks a free slot.
constexpr std::size_t kFirstTableSize = 64;
constexpr std::size_t kWindowMinItems = 256;
// A brick of 4x4x4 cells holding fewer items than this is not part of a crowd: a far item sits alone in
// its brick, while a block of pieces fills a brick or shares it with one neighbour.
constexpr std::size_t kCrowdedBrickItems = 4;
// Caps the window's volume against all items held: 256 items allow 4096 cells, such as a 16x16x16
// box.
constexpr uint64_t kWindowCellsPerItem = 16;

// Slots are chosen by the low bits of the hash, and the low 21 bits of a key hold z alone, so
// without mixing, cells that differ only in x or y would all start probing at the same slot.
uint64_t Mix(uint64_t key) {
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebull;
    key ^= key >> 31;
    return key;
}

}  // namespace

StaticGrid::StaticGrid(float cellSize) : cellSize_(cellSize), inverseCellSize_(1.0f / cellSize) {
    assert(cellSize > 0.0f && std::isfinite(cellSize));
}

// A half size of one cell is the limit because an item is binned by its centre only: it can then
// reach no further than the cells next to its own, the reach ClipRay allows for.
bool StaticGrid::Fits(glm::vec3 halfSize) const {
    return halfSize.x <= cellSize_ && halfSize.y <= cellSize_ && halfSize.z <= cellSize_;
}

// The offset makes each coordinate positive before packing, so -kCellLimit becomes 1 and a
// negative value cannot spill into its neighbour's bits. Coordinates must stay within kCellLimit
// either way.
uint64_t StaticGrid::Key(Cell c) {
    auto field = [](int v) { return static_cast<uint64_t>(v + kCellLimit + 1); };
    return field(c.x) << 42 | field(c.y) << 21 | field(c.z);
}

StaticGrid::Cell StaticGrid::CellOfKey(uint64_t key) {
    auto field = [](uint64_t bits) { return static_cast<int>(bits & ((1u << 21) - 1)) - kCellLimit - 1; };
    return Cell(field(key >> 42), field(key >> 21), field(key));
}

// Linear probing ends at the key or at the first free slot. The loop relies on the table being at
// most half full, which the growth checks before each new key ensure.
std::size_t StaticGrid::Find(uint64_t key) const {
    if (keys_.empty()) return kNoSlot;
    std::size_t mask = keys_.size() - 1;
    for (std::size_t slot = Mix(key) & mask;; slot = (slot + 1) & mask) {
        if (keys_[slot] == key) return slot;
        if (keys_[slot] == kEmptyKey) return kNoSlot;
    }
}

// Looks in the hash table only; a cell inside the window reads as empty here.
uint32_t StaticGrid::Head(Cell c) const {
    std::size_t slot = Find(Key(c));
    return slot == kNoSlot ? kNoItem : heads_[slot];
}

// Doubles the table and probes each key afresh, since its home slot depends on the mask. Only
// chain heads move; the links in next_ are untouched.
void StaticGrid::Grow() {
    std::vector<uint64_t> oldKeys = std::move(keys_);
    std::vector<uint32_t> oldHeads = std::move(heads_);
    std::size_t size = std::max(kFirstTableSize, oldKeys.size() * 2);
    keys_.assign(size, kEmptyKey);
    heads_.assign(size, kNoItem);
    std::size_t mask = size - 1;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] == kEmptyKey) continue;
        std::size_t slot = Mix(oldKeys[i]) & mask;
        while (keys_[slot] != kEmptyKey) slot = (slot + 1) & mask;
        keys_[slot] = oldKeys[i];
        heads_[slot] = oldHeads[i];
    }
    // Keeps at least one brick counter per slot. The recount sees only chains already in the
    // table, so callers add their new items to the counts afterwards.
    if (keys_.size() > bricks_.size()) RecountBricks();
}

// Backward-shift deletion keeps every probe chain unbroken without tombstones, so a table churned by pieces
// breaking and patterns spawning never degrades.
void StaticGrid::EraseSlot(std::size_t slot) {
    std::size_t mask = keys_.size() - 1;
    std::size_t hole = slot;
    for (std::size_t next = (hole + 1) & mask; keys_[next] != kEmptyKey; next = (next + 1) & mask) {
        std::size_t home = Mix(keys_[next]) & mask;
        // An entry may fill the hole only if its home is not after the hole, going round the
        // table. With the hole at 5 and an entry at 7, home 4 gives 3 >= 2 and it moves; home 6
        // gives 1 < 2 and it stays, since a probe from 6 would never look at 5.
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            keys_[hole] = keys_[next];
            heads_[hole] = heads_[next];
            hole = next;
        }
    }
    keys_[hole] = kEmptyKey;
    heads_[hole] = kNoItem;
    --cells_;
}

void StaticGrid::Insert(uint32_t item, glm::vec3 centre, glm::vec3 halfSize) {
    assert(Fits(halfSize));
    if (item >= next_.size()) next_.resize(std::max<std::size_t>(item + 1, next_.size() * 2), kNoItem);
    Cell c = CellOf(centre);
    // The margin and the cell bounds only widen on insert and are not narrowed by Remove; the
    // bounds start again when an item enters an empty grid.
    margin_ = std::max({margin_, halfSize.x, halfSize.y, halfSize.z});
    if (items_ == 0) {
        minCell_ = c;
        maxCell_ = c;
    } else {
        minCell_ = glm::min(minCell_, c);
        maxCell_ = glm::max(maxCell_, c);
    }
    ++items_;
    if (InWindow(c)) {
        uint32_t& head = window_[WindowIndex(c)];
        // A window head carries the kMore bit exactly when its chain has a second item, while
        // links in next_ are plain indices. The bit is therefore stripped before the old head
        // becomes a link, and kNoItem is tested before any masking.
        next_[item] = head == kNoItem ? kNoItem : head & ~kMore;
        head = item | (head == kNoItem ? 0u : kMore);
        ++WindowBrick(c);
        return;
    }
    uint64_t key = Key(c);
    std::size_t slot = Find(key);
    if (slot == kNoSlot) {
        // Grows before the table passes half full: the 33rd cell in 64 slots doubles it to 128.
        // The slot must be probed again afterwards because the mask may have changed.
        if ((cells_ + 1) * 2 > keys_.size()) Grow();
        std::size_t mask = keys_.size() - 1;
        slot = Mix(key) & mask;
        while (keys_[slot] != kEmptyKey) slot = (slot + 1) & mask;
        keys_[slot] = key;
        heads_[slot] = kNoItem;
        ++cells_;
    }
    next_[item] = heads_[slot];
    heads_[slot] = item;
    if (hashItems_++ == 0) {
        hashMin_ = c;
        hashMax_ = c;
        // The first hashed item starts new bounds and a new crowd, and this must precede
        // CountInBrick, which may record a crowd for this very item.
        ForgetCrowd();
    } else {
        hashMin_ = glm::min(hashMin_, c);
        hashMax_ = glm::max(hashMax_, c);
    }
    CountInBrick(c, +1);
    MaybeRemakeWindow();
}

std::size_t StaticGrid::BrickBucket(Cell brick) const {
    // Unsigned conversion makes negative coordinates wrap predictably. Different bricks can land
    // in one bucket, so a count is an upper bound for each of them; the mask needs a power-of-two
    // bucket count.
    const auto u = glm::u32vec3(brick);
    return std::size_t((u.x * 73856093u) ^ (u.y * 19349663u) ^ (u.z * 83492791u)) & (bricks_.size() - 1);
}

void StaticGrid::RecountBricks() {
    bricks_.assign(std::max(kFirstBrickBuckets, keys_.size()), 0u);
    for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
        if (keys_[slot] == kEmptyKey) continue;
        uint32_t& count = bricks_[BrickBucket(BrickOf(CellOfKey(keys_[slot])))];
        for (uint32_t item = heads_[slot]; item != kNoItem; item = next_[item]) ++count;
    }
}

void StaticGrid::CountInBrick(Cell c, int change) {
    uint32_t& count = bricks_[BrickBucket(BrickOf(c))];
    count = uint32_t(int64_t(count) + change);
    // Only an added item can make a crowd. Removals lower the count but leave the crowd box and
    // the crowded set as they are.
    if (change > 0) NoteCrowd(c, count);
}

void StaticGrid::NoteCrowd(Cell c, uint32_t bucketCount) {
    // A cell already inside the crowd box cannot widen it, so the costlier tests are skipped. An
    // empty box has lo.x above hi.x, as ForgetCrowd sets it.
    if (crowdLo_.x <= crowdHi_.x && glm::all(glm::lessThanEqual(crowdLo_, c)) &&
        glm::all(glm::lessThanEqual(c, crowdHi_)))
        return;
    const Cell brick = BrickOf(c);
    Cell lo = c, hi = c;
    if (!IsCrowded(brick)) {
        // A bucket may be shared, so a full one only says the brick is worth counting.
        if (bucketCount < kCrowdedBrickItems || !CountCrowd(brick, lo, hi)) return;
        MarkCrowded(brick);
    }
    const bool fresh = crowdLo_.x > crowdHi_.x;
    crowdLo_ = fresh ? lo : glm::min(crowdLo_, lo);
    crowdHi_ = fresh ? hi : glm::max(crowdHi_, hi);
}

// Counts the brick's hashed items exactly, at the cost of 64 lookups, and narrows lo and hi to its
// occupied cells. They start inverted so that the first item sets both.
bool StaticGrid::CountCrowd(Cell brick, Cell& lo, Cell& hi) const {
    std::size_t found = 0;
    lo = Cell(kCellLimit);
    hi = Cell(-kCellLimit);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) {
                const Cell c = brick * 4 + Cell(x, y, z);
                for (uint32_t item = Head(c); item != kNoItem; item = next_[item]) {
                    ++found;
                    lo = glm::min(lo, c);
                    hi = glm::max(hi, c);
                }
            }
    return found >= kCrowdedBrickItems;
}

bool StaticGrid::IsCrowded(Cell brick) const {
    if (crowded_.empty()) return false;
    const uint64_t key = Key(brick);
    const std::size_t mask = crowded_.size() - 1;
    for (std::size_t slot = Mix(key) & mask;; slot = (slot + 1) & mask) {
        if (crowded_[slot] == key) return true;
        if (crowded_[slot] == kEmptyKey) return false;
    }
}

// The brick must not be in the set yet, as no duplicate check is made. When growing, the old keys
// are added again through this same method; the doubled table has room for them, so the recursion
// goes one level deep.
void StaticGrid::MarkCrowded(Cell brick) {
    if ((crowdedCount_ + 1) * 2 > crowded_.size()) {
        std::vector<uint64_t> old = std::move(crowded_);
        crowded_.assign(std::max(kFirstTableSize, old.size() * 2), kEmptyKey);
        crowdedCount_ = 0;
        for (uint64_t key : old)
            if (key != kEmptyKey) MarkCrowded(CellOfKey(key));
    }
    const uint64_t key = Key(brick);
    const std::size_t mask = crowded_.size() - 1;
    std::size_t slot = Mix(key) & mask;
    while (crowded_[slot] != kEmptyKey) slot = (slot + 1) & mask;
    crowded_[slot] = key;
    ++crowdedCount_;
}

// Emptied, not wiped: the hash table empties and fills again often, and the set is made afresh when a
// brick is next found crowded.
void StaticGrid::ForgetCrowd() {
    crowdLo_ = Cell(0);
    crowdHi_ = Cell(-1);
    crowded_.clear();
    crowdedCount_ = 0;
}

void StaticGrid::MaybeRemakeWindow() {
    // A rebuild needs at least half of all items to be hashed: with 600 items, 300 hashed pass and
    // 299 do not. This keeps a few strays outside a large window from triggering a rebuild on
    // every insert.
    if (hashItems_ < kWindowMinItems || hashItems_ * 2 < items_) return;
    const bool hadWindow = !window_.empty();
    // The new box always includes the old window, because RemakeWindow copies every old cell into
    // the new array and would index outside it otherwise.
    Cell lo = hadWindow ? glm::min(windowLo_, hashMin_) : hashMin_;
    Cell hi = hadWindow ? glm::max(windowHi_, hashMax_) : hashMax_;
    if (RemakeWindow(lo, hi)) return;
    // Too far apart for one window: the crowded bricks alone, leaving the far items hashed.
    if (crowdLo_.x > crowdHi_.x) return;
    lo = hadWindow ? glm::min(windowLo_, crowdLo_) : crowdLo_;
    hi = hadWindow ? glm::max(windowHi_, crowdHi_) : crowdHi_;
    RemakeWindow(lo, hi);
}

bool StaticGrid::RemakeWindow(Cell lo, Cell hi) {
    const glm::i64vec3 size = glm::i64vec3(hi) - glm::i64vec3(lo) + int64_t(1);
    // Sides are computed in 64 bits; each spans at most 21 bits, so the product fits. A refusal
    // comes before anything is changed, which lets the caller try a smaller box.
    const uint64_t volume = uint64_t(size.x) * uint64_t(size.y) * uint64_t(size.z);
    if (volume > kWindowCellsPerItem * items_) return false;

    std::vector<uint32_t> old = std::move(window_);
    const Cell oldLo = windowLo_, oldSize = windowSize_;
    window_.assign(std::size_t(volume), kNoItem);
    windowLo_ = lo;
    windowHi_ = hi;
    windowSize_ = Cell(size);
    // Each cell's chain moves whole, so the items keep their order within it.
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (old[i] == kNoItem) continue;
        // Undoes the window's index order, in which y runs fastest, then z, then x. The old sizes
        // must be used, as the members already describe the new window.
        const std::size_t perX = std::size_t(oldSize.z) * std::size_t(oldSize.y);
        const Cell d(int(i / perX), int(i % std::size_t(oldSize.y)),
                     int(i / std::size_t(oldSize.y) % std::size_t(oldSize.z)));
        window_[WindowIndex(oldLo + d)] = old[i];
    }
    // The cells inside move to the window; those outside stay, in a table made afresh for them.
    std::vector<uint64_t> keys = std::move(keys_);
    std::vector<uint32_t> heads = std::move(heads_);
    keys_.clear();
    heads_.clear();
    // Counts, bounds and crowd are rebuilt from the cells that stay hashed; keeping the old ones
    // would count items that are now in the window.
    std::fill(bricks_.begin(), bricks_.end(), 0u);
    cells_ = 0;
    hashItems_ = 0;
    ForgetCrowd();
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        if (keys[slot] == kEmptyKey) continue;
        const Cell c = CellOfKey(keys[slot]);
        const uint32_t first = heads[slot];
        if (InWindow(c)) {
            // Hash heads have no kMore bit, so it is worked out here from whether the first item
            // has a successor.
            window_[WindowIndex(c)] = first | (next_[first] == kNoItem ? 0u : kMore);
            continue;
        }
        if ((cells_ + 1) * 2 > keys_.size()) Grow();
        const std::size_t mask = keys_.size() - 1;
        std::size_t free = Mix(keys[slot]) & mask;
        while (keys_[free] != kEmptyKey) free = (free + 1) & mask;
        keys_[free] = keys[slot];
        heads_[free] = first;
        hashMin_ = cells_ == 0 ? c : glm::min(hashMin_, c);
        hashMax_ = cells_ == 0 ? c : glm::max(hashMax_, c);
        ++cells_;
        for (uint32_t item = first; item != kNoItem; item = next_[item]) {
            ++hashItems_;
            CountInBrick(c, +1);
        }
    }
    // Rounds up so a partial brick at the edge still gets a counter: 9 cells need 3 bricks.
    windowBricksSize_ = (windowSize_ + 3) >> 2;
    windowBricks_.assign(std::size_t(windowBricksSize_.x) * std::size_t(windowBricksSize_.y) *
                             std::size_t(windowBricksSize_.z),
                         0);
    for (int x = windowLo_.x; x <= windowHi_.x; ++x)
        for (int z = windowLo_.z; z <= windowHi_.z; ++z)
            for (int y = windowLo_.y; y <= windowHi_.y; ++y) {
                const uint32_t head = window_[WindowIndex(Cell(x, y, z))];
                if (head == kNoItem) continue;
                uint32_t& count = WindowBrick(Cell(x, y, z));
                for (uint32_t item = head & ~kMore; item != kNoItem; item = next_[item]) ++count;
            }
    return true;
}

void StaticGrid::Remove(uint32_t item, glm::vec3 centre) {
    const Cell c = CellOf(centre);
    if (InWindow(c)) {
        uint32_t& head = window_[WindowIndex(c)];
        if (head == kNoItem) return;
        const uint32_t first = head & ~kMore;
        if (first == item) {
            const uint32_t rest = next_[item];
            // The new head needs kMore only if another item follows it. Removing A from A, B, C
            // leaves B with the bit; removing B next leaves C without it.
            head = rest == kNoItem ? kNoItem : rest | (next_[rest] == kNoItem ? 0u : kMore);
        } else {
            uint32_t* link = &next_[first];
            while (*link != kNoItem && *link != item) link = &next_[*link];
            assert(*link == item && "item removed from a cell it was never inserted in");
            if (*link != item) return;
            *link = next_[item];
            // Removing a later item may leave the first one alone, and then the kMore bit must go.
            if (next_[first] == kNoItem) head = first;
        }
        next_[item] = kNoItem;
        --items_;
        --WindowBrick(c);
        return;
    }
    std::size_t slot = Find(Key(c));
    assert(slot != kNoSlot && "item removed from a cell it was never inserted in");
    // With asserts compiled out, an item that is not found leaves the chains and counts unchanged.
    if (slot == kNoSlot) return;
    uint32_t* link = &heads_[slot];
    while (*link != kNoItem && *link != item) link = &next_[*link];
    assert(*link == item);
    if (*link != item) return;
    *link = next_[item];
    next_[item] = kNoItem;
    --items_;
    --hashItems_;
    CountInBrick(c, -1);
    // An emptied cell gives up its slot at once, so the table holds occupied cells only. EraseSlot
    // may move other entries, so slot and link are stale after it.
    if (heads_[slot] == kNoItem) EraseSlot(slot);
}

// Sizes the per-item links only; the hash table and window still grow as items arrive.
void StaticGrid::Reserve(std::size_t items) {
    if (items > next_.size()) next_.resize(items, kNoItem);
}

std::size_t StaticGrid::MemoryBytes() const {
    const std::size_t bricks = bricks_.capacity() * sizeof(uint32_t);
    return keys_.capacity() * sizeof(uint64_t) + heads_.capacity() * sizeof(uint32_t) +
           next_.capacity() * sizeof(uint32_t) + window_.capacity() * sizeof(uint32_t) +
           windowBricks_.capacity() * sizeof(uint32_t) + crowded_.capacity() * sizeof(uint64_t) + bricks;
}

// Narrows the caller's t0..t1 to the part of the ray inside the grid's bounds, one axis at a time.
// On false the range may already be partly narrowed.
bool StaticGrid::ClipRay(glm::vec3 origin, glm::vec3 direction, float& t0, float& t1) const {
    // Adds one cell on every side for items that stick out of their own cell. With cells of 0.5
    // and occupied cells 0 to 3, the box runs from -0.5 to 2.5.
    glm::vec3 lo = glm::vec3(minCell_ - 1) * cellSize_;
    glm::vec3 hi = glm::vec3(maxCell_ + 2) * cellSize_;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this axis is either between the two planes throughout or misses;
        // dividing by zero could give NaN for an origin exactly on a plane.
        if (direction[i] == 0.0f) {
            if (origin[i] < lo[i] || origin[i] > hi[i]) return false;
            continue;
        }
        float ta = (lo[i] - origin[i]) / direction[i];
        float tb = (hi[i] - origin[i]) / direction[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace dn
