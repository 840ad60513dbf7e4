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

// What a query must find: every binned item whose bounds touch the box, each once.
std::vector<uint32_t> Touching(const std::vector<Item>& items, glm::vec3 lo, glm::vec3 hi) {
    std::vector<uint32_t> out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.binned && glm::all(glm::lessThanEqual(it.centre - it.half, hi)) &&
            glm::all(glm::lessThanEqual(lo, it.centre + it.half)))
            out.push_back(static_cast<uint32_t>(i));
    }
    return out;
}

// 300 random boxes with their low corner in [from, to]: each query visits every touching item, and none
// twice.
::testing::AssertionResult QueriesAreExact(const StaticGrid& grid, const std::vector<Item>& items,
                                           glm::vec3 from, glm::vec3 to, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(from.x, to.x), y(from.y, to.y), z(from.z, to.z), size(0, 2.5f);
    for (int q = 0; q < 300; ++q) {
        const glm::vec3 lo(x(random), y(random), z(random));
        const glm::vec3 hi = lo + glm::vec3(size(random), size(random) * 2, size(random));
        std::vector<uint32_t> found;
        grid.ForEachNear(lo, hi, [&](uint32_t i) {
            const Item& it = items[i];
            if (glm::all(glm::lessThanEqual(it.centre - it.half, hi)) &&
                glm::all(glm::lessThanEqual(lo, it.centre + it.half)))
                found.push_back(i);
        });
        std::sort(found.begin(), found.end());
        if (std::adjacent_find(found.begin(), found.end()) != found.end())
            return ::testing::AssertionFailure() << "query " << q << " visits an item twice";
        if (found != Touching(items, lo, hi))
            return ::testing::AssertionFailure() << "query " << q << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A shaft of mine pieces, four by four across and `layers` deep, centred on x = x0 and running down from 0.
void AddShaft(std::vector<Item>& items, float x0, int layers) {
    for (int y = 0; y < layers; ++y)
        for (int x = 0; x < 4; ++x)
            for (int z = 0; z < 4; ++z)
                items.push_back(
                    {{x0 + 0.5f * float(x) - 0.75f, -0.5f * float(y) - 0.25f, 0.5f * float(z) - 0.75f},
                     glm::vec3(0.25f)});
}

// Bins items[from..] in order.
void BinFrom(StaticGrid& grid, std::vector<Item>& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
        grid.Insert(static_cast<uint32_t>(i), items[i].centre, items[i].half);
        items[i].binned = true;
    }
}

// Pieces packed down a shaft fill the dense window; a second shaft beside it makes it grow; items far away
// stay in the hash table. Queries give the same answers throughout, and removals leave nothing behind.
TEST(StaticGrid, CrowdedCellsMoveIntoADenseWindowAndQueriesStayExact) {
    StaticGrid grid(0.5f);
    std::vector<Item> items;
    auto check = [&](const char* when) {
        EXPECT_TRUE(QueriesAreExact(grid, items, glm::vec3(-2, -300, -2), glm::vec3(14, 2, 2), 5)) << when;
    };
    AddShaft(items, 0.f, 300);  // 4,800 pieces: a window
    BinFrom(grid, items, 0);
    const std::size_t hashOnly = 8 * 1024 * (sizeof(uint64_t) + sizeof(uint32_t));
    EXPECT_LT(grid.MemoryBytes(), hashOnly + items.size() * 4 + 200000)
        << "a window of about one cell a piece";
    check("one shaft");
    const std::size_t first = items.size();
    AddShaft(items, 10.f, 300);  // as many again outside the window: it grows over both
    items.push_back({{500.f, 500.f, 500.f}, glm::vec3(0.1f)});  // a stray far away
    BinFrom(grid, items, first);
    check("two shafts");
    for (std::size_t i = 0; i + 1 < items.size(); i += 3) {  // the stray stays
        grid.Remove(static_cast<uint32_t>(i), items[i].centre);
        items[i].binned = false;
    }
    check("after removals");
    // The top of the first shaft dug out whole, so its bricks of the window empty, then partly filled again.
    auto dig = [&](bool binned, int every) {
        for (std::size_t i = 0; i < 100 * 16; i += std::size_t(every)) {
            if (items[i].binned == binned) continue;
            if (binned)
                grid.Insert(static_cast<uint32_t>(i), items[i].centre, items[i].half);
            else
                grid.Remove(static_cast<uint32_t>(i), items[i].centre);
            items[i].binned = binned;
        }
    };
    dig(false, 1);
    check("the top dug out");
    dig(true, 7);
    check("some put back");
    EXPECT_EQ(grid.Count(), static_cast<std::size_t>(std::count_if(items.begin(), items.end(),
                                                                   [](const Item& i) { return i.binned; })));
    EXPECT_EQ(Near(grid, glm::vec3(499.f), glm::vec3(501.f)),
              std::vector<uint32_t>{uint32_t(items.size() - 1)});
}

// A mine's treasures lie far from its crowded shaft. Binned first, they must neither stretch the window
// over the empty space between nor keep it from being made: the shaft still gets a window of about one cell
// a piece, and the treasures stay findable in the hash table.
TEST(StaticGrid, FarItemsBinnedFirstLeaveTheCrowdItsWindow) {
    StaticGrid grid(0.5f);
    std::vector<Item> items;
    for (int t = 0; t < 30; ++t)
        items.push_back({{-200.f + 13.f * float(t), -400.f + 11.f * float(t % 7), 150.f - 9.f * float(t)},
                         glm::vec3(0.4f)});
    AddShaft(items, 0.f, 170);  // 2,720 pieces, a first shaft's worth
    BinFrom(grid, items, 0);
    const std::size_t hashOfEveryCell = 8 * 1024 * (sizeof(uint64_t) + sizeof(uint32_t));
    EXPECT_LT(grid.MemoryBytes(), hashOfEveryCell) << "the shaft's cells are in a window, not the hash table";
    auto check = [&](const char* when) {
        EXPECT_TRUE(QueriesAreExact(grid, items, glm::vec3(-2, -90, -2), glm::vec3(2, 2, 2), 11)) << when;
        for (uint32_t t = 0; t < 30; ++t) {
            const glm::vec3 c = items[t].centre;
            EXPECT_EQ(Near(grid, c, c), items[t].binned ? std::vector<uint32_t>{t} : std::vector<uint32_t>{})
                << when << ": treasure " << t;
        }
    };
    check("binned");
    for (std::size_t i = 0; i < items.size(); i += 2) {  // half the treasures and half the shaft dug out
        grid.Remove(static_cast<uint32_t>(i), items[i].centre);
        items[i].binned = false;
    }
    check("half removed");
}

// However many far items there are beside a crowd, a hundred here against 1,600 pieces, they stay hashed
// and the crowd gets its window; as columns of pieces gather beside the shaft, the window grows over them
// too, while the far items still stretch the box of everything hashed far past what a window may cover.
// A window is remade once half the items are hashed, so fewer than half stay there.
TEST(StaticGrid, ManyFarItemsNeverKeepACrowdOutOfTheWindow) {
    StaticGrid grid(0.5f);
    std::vector<Item> items;
    for (int t = 0; t < 100; ++t)
        items.push_back(
            {{-200.f + 4.f * float(t), -10.f - 3.f * float(t), t % 2 ? 150.f : -150.f}, glm::vec3(0.4f)});
    AddShaft(items, 0.f, 100);
    BinFrom(grid, items, 0);
    EXPECT_LT(grid.HashedCount() * 2, grid.Count()) << "the shaft has its window";
    const std::size_t shaft = items.size();
    for (float x : {3.f, -3.f, 6.f, -6.f}) AddShaft(items, x, 100);
    BinFrom(grid, items, shaft);
    EXPECT_LT(grid.HashedCount() * 2, grid.Count()) << "the columns joined the window";
    EXPECT_TRUE(QueriesAreExact(grid, items, glm::vec3(-8, -50, -2), glm::vec3(8, 2, 2), 13));
    for (uint32_t t = 0; t < 100; ++t) {
        const glm::vec3 c = items[t].centre;
        EXPECT_EQ(Near(grid, c, c), std::vector<uint32_t>{t}) << "treasure " << t;
    }
}

}  // namespace
}  // namespace dn
