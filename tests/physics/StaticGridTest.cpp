// The static grid under churn: every binned item stays findable through table growth and removals, and
// removed items are never visited again.

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/StaticGrid.h"

namespace dn {
namespace {

struct Item {
    glm::vec3 centre;
    glm::vec3 half;
    bool binned = false;
};

std::vector<uint32_t> Near(const StaticGrid& grid, glm::vec3 lo, glm::vec3 hi) {
    std::vector<uint32_t> found;
    grid.ForEachNear(lo, hi, [&](uint32_t item) { found.push_back(item); });
    std::sort(found.begin(), found.end());
    return found;
}

// Half the items binned keeps the cell table close to its fullest, where removals shift the most entries.
TEST(StaticGrid, ChurnKeepsEveryItemFindableOnce) {
    StaticGrid grid(0.5f);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> place(-40, 40);
    std::uniform_real_distribution<float> half(0.0f, 0.5f);
    std::vector<Item> items(8000);
    for (Item& item : items) {
        item.centre = {place(random), place(random) * 0.1f, place(random) * 0.1f};
        item.half = {half(random), half(random), half(random)};
    }
    auto toggle = [&](std::size_t i) {
        Item& item = items[i];
        if (item.binned) {
            grid.Remove(static_cast<uint32_t>(i), item.centre);
        } else {
            grid.Insert(static_cast<uint32_t>(i), item.centre, item.half);
        }
        item.binned = !item.binned;
    };
    for (std::size_t i = 0; i < items.size(); i += 2) toggle(i);
    std::uniform_int_distribution<std::size_t> pick(0, items.size() - 1);
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 10000; ++i) toggle(pick(random));
        std::vector<uint32_t> binned;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].binned) binned.push_back(static_cast<uint32_t>(i));
        }
        ASSERT_EQ(grid.Count(), binned.size());
        ASSERT_EQ(Near(grid, glm::vec3(-100), glm::vec3(100)), binned);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A query touching only the item's far corner still finds it.
            glm::vec3 corner = items[i].centre + items[i].half;
            std::vector<uint32_t> found = Near(grid, corner, corner);
            bool seen = std::binary_search(found.begin(), found.end(), static_cast<uint32_t>(i));
            ASSERT_EQ(seen, items[i].binned) << "round " << round << " item " << i;
        }
    }
}

}  // namespace
}  // namespace dn
