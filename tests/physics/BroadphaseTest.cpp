// Movers among 20,000 static pieces report exactly the pairs a plain scan of every collider finds, with
// Enter, Stay and Exit consistent from step to step, while pieces break, move and appear between steps.

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "tests/physics/PhysicsTestSupport.h"

namespace dn {
namespace {

using test::At;
using test::Collider;
using test::Turn;
using Pair = std::pair<uint64_t, uint64_t>;

constexpr int kPieces = 20000;
constexpr int kSteps = 40;

struct Live {
    ColliderId id;
    ShapeDesc shape;
    WorldShape placed;  // statics only: kept in step with the pose so the scan stays quick
};

// Radius of a ball about the shape's centre that holds all of it; lets the plain scan skip far pairs without
// leaning on the bounds code under test.
float Reach(const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return glm::length(s.half);
        case ShapeKind::Sphere:
            return s.radius;
        case ShapeKind::Capsule:
            return s.radius + glm::length(s.halfSegment);
    }
    return INFINITY;
}

bool Touch(const WorldShape& a, const WorldShape& b) {
    float reach = Reach(a) + Reach(b);
    glm::vec3 d = a.center - b.center;
    return glm::dot(d, d) <= reach * reach && Overlap(a, b);
}

class Broadphase : public testing::TestWithParam<float> {
  protected:
    PhysicsWorld world{PhysicsSettings{GetParam()}};
    std::mt19937 random{20240611};
    std::map<uint64_t, Live> statics;  // by user value; user values are never reused
    std::vector<Live> movers;          // in creation order
    uint64_t nextUser = 1;

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    glm::vec3 InColumn() { return {Uniform(-5, 5), Uniform(-20, 0), Uniform(-5, 5)}; }
    glm::quat AnyTurn() {
        glm::vec3 axis = glm::normalize(glm::vec3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) + 0.01f);
        return Turn(Uniform(-180, 180), axis);
    }

    // Mostly small turned pieces of every kind, and now and then one too wide for the grid.
    void AddPiece(glm::vec3 position) {
        int kind = static_cast<int>(nextUser % 5);
        ShapeDesc shape = kind < 3   ? ShapeDesc::Box({}, glm::vec3(0.5f))
                          : kind < 4 ? ShapeDesc::Sphere({}, 0.5f)
                                     : ShapeDesc::Capsule({}, 0.25f, 1, static_cast<int>(nextUser % 3));
        float scale = nextUser % 397 == 0 ? Uniform(2, 6) : Uniform(0.2f, 0.3f);
        Pose pose = At(position, AnyTurn(), glm::vec3(scale, scale * Uniform(0.8f, 1.2f), scale));
        uint64_t user = nextUser++;
        ColliderId id = world.AddCollider(Collider(shape, pose, user));
        statics[user] = Live{id, shape, MakeWorldShape(shape, world.GetPose(id))};
    }

    void MovePiece(Live& piece, Pose pose) {
        world.SetPose(piece.id, pose);
        piece.placed = MakeWorldShape(piece.shape, world.GetPose(piece.id));
    }

    void AddMover(ShapeDesc shape, Pose pose) {
        movers.push_back(
            Live{world.AddCollider(Collider(shape, pose, nextUser++, Motion::Moving)), shape, {}});
    }

    WorldShape ShapeOf(const Live& live) const { return MakeWorldShape(live.shape, world.GetPose(live.id)); }

    // Every pair a plain scan finds, named the way events name them: the mover first, the older mover first.
    std::set<Pair> ScanAll() const {
        std::set<Pair> pairs;
        for (std::size_t m = 0; m < movers.size(); ++m) {
            WorldShape mover = ShapeOf(movers[m]);
            uint64_t moverUser = world.GetUser(movers[m].id);
            for (const auto& [user, piece] : statics) {
                if (Touch(mover, piece.placed)) pairs.emplace(moverUser, user);
            }
            for (std::size_t other = m + 1; other < movers.size(); ++other) {
                if (Touch(mover, ShapeOf(movers[other])))
                    pairs.emplace(moverUser, world.GetUser(movers[other].id));
            }
        }
        return pairs;
    }
};

TEST_P(Broadphase, MoversReportExactlyWhatAPlainScanFinds) {
    world.Reserve(kPieces + 16);
    for (int i = 0; i < kPieces; ++i) AddPiece(InColumn());
    AddMover(ShapeDesc::Capsule({}, 0.45f, 2, 1), At({0, 1, 0}));  // the digger
    AddMover(ShapeDesc::Sphere({}, 0.6f), At({-4, -2, -4}));
    AddMover(ShapeDesc::Box({}, {0.5f, 0.3f, 0.4f}), At({4, -10, 0}));
    AddMover(ShapeDesc::Sphere({}, 0.3f), At({2, -1, 2}));
    world.AddBody(movers.back().id);

    std::set<Pair> previous;
    int enters = 0;
    for (int step = 0; step < kSteps; ++step) {
        float t = static_cast<float>(step);
        world.SetPose(movers[0].id,
                      At({0.3f * std::sin(t * 0.2f), 1 - 0.5f * t, 0}, Turn(t * 20, {0, 1, 0})));
        world.SetPose(movers[1].id, At({-4 + 0.2f * t, -2 - 0.3f * t, -4 + 0.2f * t}));
        world.SetPose(movers[2].id, At({4 - 0.2f * t, -10, 0}, Turn(t * 9, {1, 0.5f, 0})));

        // Pieces break (some of them in contact), a few are moved and new ones appear.
        std::vector<uint64_t> doomed;
        for (const Pair& pair : previous) {
            if (statics.count(pair.second) && doomed.size() < 3) doomed.push_back(pair.second);
        }
        for (int i = 0; i < 3; ++i) {
            auto it = statics.begin();
            std::advance(it, std::uniform_int_distribution<std::size_t>(0, statics.size() - 1)(random));
            if (std::find(doomed.begin(), doomed.end(), it->first) == doomed.end())
                doomed.push_back(it->first);
        }
        for (uint64_t user : doomed) {
            world.RemoveCollider(statics[user].id);
            statics.erase(user);
            std::erase_if(previous, [&](const Pair& pair) { return pair.second == user; });
        }
        for (int i = 0; i < 2; ++i) {
            auto it = statics.begin();
            std::advance(it, std::uniform_int_distribution<std::size_t>(0, statics.size() - 1)(random));
            MovePiece(it->second, At(InColumn(), AnyTurn(), world.GetPose(it->second.id).scale));
        }
        for (int i = 0; i < 2; ++i) AddPiece(InColumn());

        std::vector<TriggerEvent> events = test::StepOnce(world);
        std::set<Pair> expected = ScanAll();
        std::set<Pair> reported;
        std::size_t exits = 0;
        SCOPED_TRACE(testing::Message() << "step " << step);
        for (const TriggerEvent& e : events) {
            Pair pair(e.userA, e.userB);
            switch (e.kind) {
                case TriggerEventKind::Enter:
                    EXPECT_EQ(previous.count(pair), 0u);
                    reported.insert(pair);
                    ++enters;
                    break;
                case TriggerEventKind::Stay:
                    EXPECT_EQ(previous.count(pair), 1u);
                    reported.insert(pair);
                    break;
                case TriggerEventKind::Exit:
                    EXPECT_EQ(previous.count(pair), 1u);
                    EXPECT_EQ(expected.count(pair), 0u);
                    ++exits;
                    break;
            }
        }
        ASSERT_EQ(reported, expected);
        std::size_t lost = 0;
        for (const Pair& pair : previous) lost += expected.count(pair) == 0 ? 1 : 0;
        EXPECT_EQ(exits, lost);
        previous = std::move(expected);
    }
    EXPECT_GT(enters, 200);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, Broadphase, testing::Values(0.25f, 1.0f),
                         [](const testing::TestParamInfo<float>& info) {
                             return info.param == 0.25f ? std::string("DefaultCell")
                                                        : std::string("WideCell");
                         });

}  // namespace
}  // namespace dn
