#include "MediaFixture.h"
#include "platform/KeyValueStore.h"
#include "platform/media/Haptics.h"

using namespace dn;

namespace {

class HapticsTest : public test::MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        Haptics::Initialize();
    }
    void TearDown() override {
        Haptics::Initialize();
        MediaTest::TearDown();
    }
};

TEST_F(HapticsTest, PulsesOnlyOnAPhoneWithHapticsOn) {
    struct Case {
        bool phone;
        int haptic;  // -1: the key is absent
        bool pulses;
    };
    // Covers each pairing of device and setting. An absent key counts as on, like 0, and only 1
    // turns haptics off.
    for (Case c : {Case{true, -1, true}, Case{true, 0, true}, Case{true, 1, false}, Case{false, -1, false},
                   Case{false, 0, false}, Case{false, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "phone " << c.phone << ", Haptic " << c.haptic);
        Haptics::Initialize();
        traces.clear();
        Haptics::SetIsPhone(c.phone);
        if (c.haptic < 0)
            world->prefs().DeleteKey("Haptic");
        else
            world->prefs().SetInt("Haptic", c.haptic);
        EXPECT_EQ(Haptics::Pulse(15), c.pulses);
        EXPECT_EQ(Haptics::StandIn().pulses, c.pulses ? 1 : 0);
        EXPECT_EQ(CountTraces("haptic"), c.pulses ? 1 : 0);
    }
}

TEST_F(HapticsTest, APulseIsTracedWithItsLength) {
    EXPECT_TRUE(Haptics::IsPhone()) << "headless runs are a phone";
    Haptics::Pulse(15);
    Haptics::Pulse(40);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[1].kind, "haptic");
    EXPECT_EQ(traces[1].name, "pulse");
    EXPECT_EQ(traces[1].values, nlohmann::json::array({40}));
    EXPECT_EQ(Haptics::StandIn().pulses, 2);
    // The total adds up both pulses, 15 + 40 = 55, while lastMs keeps only the newest.
    EXPECT_EQ(Haptics::StandIn().totalMs, 55);
    EXPECT_EQ(Haptics::StandIn().lastMs, 40);
}

TEST_F(HapticsTest, NonPositiveLengthsDoNothing) {
    EXPECT_FALSE(Haptics::Pulse(0));
    EXPECT_FALSE(Haptics::Pulse(-5));
    EXPECT_EQ(Haptics::StandIn().pulses, 0);
    EXPECT_TRUE(traces.empty());
}

TEST_F(HapticsTest, AnInstalledVibratorTakesThePulses) {
    CountingVibrator device;
    Haptics::SetVibrator(&device);
    Haptics::Pulse(20);
    EXPECT_EQ(device.pulses, 1);
    EXPECT_EQ(Haptics::StandIn().pulses, 0);
    Haptics::SetVibrator(nullptr);
    Haptics::Pulse(20);
    EXPECT_EQ(Haptics::StandIn().pulses, 1);
    EXPECT_EQ(device.pulses, 1);
}

}  // namespace
