// One seed, one date and one script play the same game: the trace and the state lines repeat byte for
// byte, which is what lets a bug report carry a script instead of a video.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/scenario/HeadlessRun.h"

namespace deepnib::test {
namespace {

// Ten seconds of digging take the digger past the first treasure, whose place and reward are drawn at
// random; then a heat crash and the flight home. The pieces' tag delays and kicks and the patterns' turns
// are drawn too.
const char* const kScript =
    "date 2027-03-05\n"
    "wait 1\n"
    "touch\n"
    "tap 3 10\n"
    "state\n"
    "tap 8 2.5\n"
    "wait 3.5\n"
    "state\n";

// "" when equal, else the first line where they part.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ma = bool(std::getline(ia, la)), mb = bool(std::getline(ib, lb));
        if (!ma && !mb) return "they differ only in line endings";
        if (ma != mb || la != lb)
            return "line " + std::to_string(line) + ":\n  " + (ma ? la : "(end)") + "\n  " +
                   (mb ? lb : "(end)");
    }
}

RunResult Play(uint64_t seed) {
    HeadlessRun game;
    RunOptions options;
    options.seed = seed;
    return game.Run(kScript, options);
}

class Determinism : public ::testing::Test {
  protected:
    // Three plays shared by the tests: seed 7 twice, seed 8 once.
    static void SetUpTestSuite() {
        first_ = new RunResult(Play(7));
        again_ = new RunResult(Play(7));
        other_ = new RunResult(Play(8));
    }
    static void TearDownTestSuite() {
        delete first_;
        delete again_;
        delete other_;
    }
    static RunResult* first_;
    static RunResult* again_;
    static RunResult* other_;
};

RunResult* Determinism::first_ = nullptr;
RunResult* Determinism::again_ = nullptr;
RunResult* Determinism::other_ = nullptr;

TEST_F(Determinism, OneSeedRepeatsTheTraceAndTheStatesExactly) {
    ASSERT_TRUE(Played(*first_));
    ASSERT_TRUE(Played(*again_));
    ASSERT_EQ(first_->states.size(), 2u);
    ASSERT_FALSE(first_->Events("OnDig").empty()) << "the script dug nothing, so it drew nothing at random";
    EXPECT_EQ(FirstDifference(first_->traceText, again_->traceText), "") << "the traces differ";
    EXPECT_EQ(FirstDifference(first_->out, again_->out), "") << "the state lines differ";
}

TEST_F(Determinism, AnotherSeedPlaysAnotherGame) {
    ASSERT_TRUE(Played(*first_));
    ASSERT_TRUE(Played(*other_));
    EXPECT_TRUE(first_->traceText != other_->traceText) << "seeds 7 and 8 gave the same trace";
}

}  // namespace
}  // namespace deepnib::test
