/*
 * Checks how a QuadBatch groups quads for drawing. Quads keep the order in which they were added,
 * and neighbours that use the same program form one run, given by its first quad and its count.
 * Each run can then be one draw without changing what lies on top.
 */
#include "platform/render/QuadBatch.h"

#include <gtest/gtest.h>

#include <set>

namespace dn {
namespace {

TEST(QuadBatch, RunsCutWhereTheProgramChangesAndKeepTheOrder) {
    QuadBatch batch;
    // Where the glyphs stand has no influence on the runs, so all corners are zero.
    const glm::vec3 corners[4] = {};
    const auto shape = [&](QuadShape s) { batch.AddShape({0, 0}, {10, 10}, glm::vec4(1), s); };
    batch.AddGlyph(corners, {0, 0}, {1, 1}, glm::vec4(1));
    batch.AddGlyph(corners, {0, 0}, {1, 1}, glm::vec4(1));
    shape(QuadShape::Shadow);
    shape(QuadShape::Rect);
    shape(QuadShape::Coin);
    shape(QuadShape::Coin);
    shape(QuadShape::Star);
    batch.AddGlyph(corners, {0, 0}, {1, 1}, glm::vec4(1));

    struct Expected {
        int program, first, count;
    };
    // Shadow and Rect share the panel program and merge. The last glyph starts a new run, since
    // joining the first two would move it beneath the shapes.
    const Expected expected[] = {{kGlyphProgram, 0, 2},
                                 {kPanelProgram, 2, 2},
                                 {ProgramForShape(QuadShape::Coin), 4, 2},
                                 {ProgramForShape(QuadShape::Star), 6, 1},
                                 {kGlyphProgram, 7, 1}};
    const std::vector<QuadRun>& runs = batch.GetRuns();
    ASSERT_EQ(runs.size(), std::size(expected));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].program, expected[i].program) << "run " << i;
        EXPECT_EQ(runs[i].firstQuad, expected[i].first) << "run " << i;
        EXPECT_EQ(runs[i].quadCount, expected[i].count) << "run " << i;
    }
    EXPECT_EQ(batch.GetQuadCount(), 8);

    batch.Clear();
    EXPECT_TRUE(batch.GetRuns().empty());
}

TEST(QuadBatch, EverySpriteHasAProgramOfItsOwn) {
    std::set<int> programs;
    // The sprite shapes must stay consecutive in the enum, from Circle to kLastSprite, for this
    // walk to cover them.
    for (int s = static_cast<int>(QuadShape::Circle); s <= static_cast<int>(QuadShape::kLastSprite); ++s) {
        const int program = ProgramForShape(static_cast<QuadShape>(s));
        EXPECT_GT(program, kPanelProgram);
        EXPECT_LT(program, kQuadProgramCount);
        programs.insert(program);
    }
    // The set drops repeats, so its size proves the programs distinct. The two left out are the
    // glyph and panel programs.
    EXPECT_EQ(programs.size(), static_cast<std::size_t>(kQuadProgramCount - 2));
}

}  // namespace
}  // namespace dn
