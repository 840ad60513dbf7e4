/*
 * Pins down the event bus's rules: which handlers a broadcast reaches, in what order, and what
 * happens when a handler changes the list, throws or has lost its target. Listener components
 * append tags such as "a.A" to one log owned by the fixture, and Take() hands that log over and
 * empties it, so an expectation covers only the broadcasts since the previous Take(). Hooks on a
 * Listener let a test change the bus or broadcast again in the middle of a walk. Later tests run
 * World frames to see failures logged and subscriptions follow their component's state. The bus is
 * process-wide, so the base fixture resets it around each test.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CoreTestSupport.h"
#include "game/core/EventManager.h"
#include "platform/Trace.h"

using namespace deepnib;

namespace {

using Kind = EventManager::Kind;

// A component whose handler methods write what they got into a shared log; each may run an extra step.
class Listener : public dn::Component {
  public:
    void OnA() {
        // The tag goes in before the extra step runs, so in a nested broadcast the outer handler
        // comes first in the log.
        log->push_back(name + ".A");
        if (onA) onA();
    }
    void OnB() { log->push_back(name + ".B"); }
    void OnValue(const EventValue& v) {
        // The value is read before anything is pushed, so a value of the wrong kind throws and
        // leaves no tag. Four characters are kept: 12.5 becomes "12.500000" and is logged as
        // "12.5".
        log->push_back(name + ".V" + std::to_string(v.AsFloat()).substr(0, 4));
        if (onValue) onValue();
    }
    void OnInt(const EventValue& v) { log->push_back(name + ".I" + std::to_string(v.AsInt())); }
    void OnPair(const EventValue& side, const EventValue& plane) {
        // A null object is logged as "gone" instead of being asked for its name.
        dn::GameObject* o = plane.AsObject();
        log->push_back(name + ".P" + std::string(side.AsText()) + "/" + (o ? o->name() : "gone"));
    }

    std::string name;
    // Borrowed from the fixture and set by Make(). The handlers write through it unchecked, so a
    // Listener added any other way needs it set before its first broadcast.
    std::vector<std::string>* log = nullptr;
    // Optional steps that run inside the handler, while the broadcast is still under way; an empty
    // one is skipped.
    std::function<void()> onA, onValue;
};

class EventBusTest : public coretest::WorldTest {
  protected:
    // The object and the listener share the name, so a tag in the log and an object name in an
    // error message point to the same thing.
    Listener* Make(const std::string& name) {
        auto* l = world().CreateObject(name)->AddComponent<Listener>();
        l->name = name;
        l->log = &log_;
        return l;
    }
    // The exchange leaves an empty log behind, so a second call straight after the first returns
    // an empty list.
    std::vector<std::string> Take() { return std::exchange(log_, {}); }
    std::vector<std::string> log_;
};

using Strings = std::vector<std::string>;

TEST_F(EventBusTest, BroadcastWithoutHandlersDoesNothing) {
    EventManager::Broadcast(GameEvent::OnDig);
    EventManager::Broadcast(GameEvent::OnDig, 1);
    EventManager::Broadcast(GameEvent::OnDig, 1, 2);
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnDig, Kind::NoValue));
    // Removing from an event that has no list must be harmless, and must not create an empty list
    // as a side effect.
    EventManager::RemoveHandler(GameEvent::OnDig, Handler::Of<&Listener::OnA>(Make("a")));
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnDig, Kind::NoValue));
}

TEST_F(EventBusTest, KindsNeverMix) {
    Listener* a = Make("a");
    EventManager::AddHandler(GameEvent::OnFoundTreasure, Handler::Of<&Listener::OnA>(a));
    EventManager::AddHandler(GameEvent::OnFoundTreasure, ValueHandler::Of<&Listener::OnValue>(a));
    EventManager::AddHandler(GameEvent::OnBuildingEnter, ValueHandler::Of<&Listener::OnValue>(a));

    EventManager::Broadcast(GameEvent::OnFoundTreasure);
    EXPECT_EQ(Take(), Strings{"a.A"});
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 12.5f);
    EXPECT_EQ(Take(), Strings{"a.V12.5"});
    // Neither event has a two-value handler: the first has a no-value and a one-value handler, the
    // second a one-value handler only. Both broadcasts must therefore leave the log empty.
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 1.f, 2.f);
    EventManager::Broadcast(GameEvent::OnBuildingEnter, "RightSide", 1);
    EXPECT_EQ(Take(), Strings{}) << "a two-value broadcast reaches no other kind";
    // A kind without a list counts as 0, and the two-value broadcast above has not added one.
    EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnFoundTreasure, Kind::TwoValues), 0);
}

TEST_F(EventBusTest, HandlersRunInRegistrationOrderAndTwiceWhenAddedTwice) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    EventManager::AddHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(a));
    EventManager::AddHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(b));
    EventManager::AddHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(a));
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_EQ(Take(), (Strings{"a.A", "b.A", "a.A"}));

    // Removal takes out the last equal handler.
    EventManager::RemoveHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(a));
    EventManager::Broadcast(GameEvent::OnCrash);
    // The order tells which copy went: taking out the first a would have left "b.A", "a.A".
    EXPECT_EQ(Take(), (Strings{"a.A", "b.A"}));

    EventManager::RemoveHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(a));
    EventManager::RemoveHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(b));
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnCrash, Kind::NoValue)) << "no empty list stays";
    // The last removal dropped the whole list, so this add has to start a new one, with a count of
    // 1 and nothing left over from a.
    EventManager::AddHandler(GameEvent::OnCrash, Handler::Of<&Listener::OnA>(b));
    EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnCrash, Kind::NoValue), 1);
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_EQ(Take(), Strings{"b.A"});
}

TEST_F(EventBusTest, HandlersAreEqualByComponentAndMethod) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    EXPECT_EQ(Handler::Of<&Listener::OnA>(a), Handler::Of<&Listener::OnA>(a));
    EXPECT_FALSE(Handler::Of<&Listener::OnA>(a) == Handler::Of<&Listener::OnB>(a));
    EXPECT_FALSE(Handler::Of<&Listener::OnA>(a) == Handler::Of<&Listener::OnA>(b));
    // Both methods have the same signature and the same component, so only the method itself can
    // tell these two handlers apart.
    EXPECT_FALSE(ValueHandler::Of<&Listener::OnValue>(a) == ValueHandler::Of<&Listener::OnInt>(a));

    EventManager::AddHandler(GameEvent::OnDig, Handler::Of<&Listener::OnA>(a));
    EventManager::AddHandler(GameEvent::OnDig, Handler::Of<&Listener::OnB>(b));
    // Never added: the others stay as they are.
    EventManager::RemoveHandler(GameEvent::OnDig, Handler::Of<&Listener::OnB>(a));
    // Like the removal before it, this one matches a registered handler in one half only: b is
    // registered with OnB, and OnA is registered for a. A comparison that looked at just the
    // component or just the method would take out the wrong handler.
    EventManager::RemoveHandler(GameEvent::OnDig, Handler::Of<&Listener::OnA>(b));
    EventManager::RemoveHandler(GameEvent::OnStart, Handler::Of<&Listener::OnA>(a));
    EventManager::Broadcast(GameEvent::OnDig);
    EXPECT_EQ(Take(), (Strings{"a.A", "b.B"}));
}

TEST_F(EventBusTest, ABroadcastWalksTheListOfTheMomentItBegan) {
    Listener* first = Make("first");
    Listener* later = Make("later");
    Listener* added = Make("added");
    // Runs while the broadcast is on its first handler, so one handler still to come is removed
    // and a new one is added behind it.
    first->onA = [&] {
        EventManager::RemoveHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnA>(later));
        EventManager::AddHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnB>(added));
    };
    EventManager::AddHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnA>(first));
    EventManager::AddHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnA>(later));

    EventManager::Broadcast(GameEvent::OnMineView);
    EXPECT_EQ(Take(), (Strings{"first.A", "later.A"})) << "removed and added meanwhile: counts from the next";
    // Without the hook the second broadcast only reads the list; otherwise it would add the same
    // handler once more.
    first->onA = nullptr;
    EventManager::Broadcast(GameEvent::OnMineView);
    EXPECT_EQ(Take(), (Strings{"first.A", "added.B"}));
}

TEST_F(EventBusTest, AHandlerRemovingItselfAndEveryoneKeepsTheWalkValid) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    // Reset() drops the list while its first handler is running. The walk must still reach b, and
    // the entry must be gone afterwards.
    a->onA = [&] { EventManager::Reset(); };
    EventManager::AddHandler(GameEvent::OnCityView, Handler::Of<&Listener::OnA>(a));
    EventManager::AddHandler(GameEvent::OnCityView, Handler::Of<&Listener::OnA>(b));
    EventManager::Broadcast(GameEvent::OnCityView);
    EXPECT_EQ(Take(), (Strings{"a.A", "b.A"}));
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnCityView, Kind::NoValue));
}

// A lone handler is called without the walk's bookkeeping, so it is the case where a list it replaces could
// be freed under a walk: its own list, and the list of an outer broadcast still being walked.
TEST_F(EventBusTest, ALoneHandlerMayReplaceItsOwnListAndAnOuterOne) {
    Listener* alone = Make("alone");
    Listener* joiner = Make("joiner");
    // Adds to the very list whose only handler is running, so the list grows from one to two
    // during the call.
    alone->onA = [&] {
        EventManager::AddHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnB>(joiner));
    };
    EventManager::AddHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnA>(alone));
    EventManager::Broadcast(GameEvent::OnMineView);
    EXPECT_EQ(Take(), Strings{"alone.A"}) << "added meanwhile: counts from the next";
    alone->onA = nullptr;
    EventManager::Broadcast(GameEvent::OnMineView);
    EXPECT_EQ(Take(), (Strings{"alone.A", "joiner.B"}));

    alone->onA = [] { EventManager::Reset(); };
    // Brings the list back to a single handler, so that the Reset() in the hook hits the
    // lone-handler case again, this time dropping the list instead of growing it.
    EventManager::RemoveHandler(GameEvent::OnMineView, Handler::Of<&Listener::OnB>(joiner));
    EventManager::Broadcast(GameEvent::OnMineView);
    EXPECT_EQ(Take(), Strings{"alone.A"});
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnMineView, Kind::NoValue));

    Listener* manager = Make("manager");
    Listener* meter = Make("meter");
    // Sets up the outer case: OnPowerUp has two handlers, and the first broadcasts
    // OnPenPropertiesUpdate, whose lone handler removes meter from the OnPowerUp list. The first
    // round still reaches meter, because the outer walk began before the removal; the second does
    // not.
    manager->onA = [] { EventManager::Broadcast(GameEvent::OnPenPropertiesUpdate); };
    alone->onA = [&] {
        EventManager::RemoveHandler(GameEvent::OnPowerUp, Handler::Of<&Listener::OnB>(meter));
    };
    EventManager::AddHandler(GameEvent::OnPowerUp, Handler::Of<&Listener::OnA>(manager));
    EventManager::AddHandler(GameEvent::OnPowerUp, Handler::Of<&Listener::OnB>(meter));
    EventManager::AddHandler(GameEvent::OnPenPropertiesUpdate, Handler::Of<&Listener::OnA>(alone));
    EventManager::Broadcast(GameEvent::OnPowerUp);
    EXPECT_EQ(Take(), (Strings{"manager.A", "alone.A", "meter.B"})) << "the outer walk keeps its list";
    EventManager::Broadcast(GameEvent::OnPowerUp);
    EXPECT_EQ(Take(), (Strings{"manager.A", "alone.A"}));

    // The handler is not removed by hand, so the bus has to notice by itself that the target is
    // gone. The frame in between lets the destruction finish before the broadcast.
    world().Destroy(&alone->gameObject());
    world().Frame(1.f / 60);
    EventManager::Broadcast(GameEvent::OnPenPropertiesUpdate);
    EXPECT_EQ(Take(), Strings{}) << "a lone destroyed target is skipped";
}

TEST_F(EventBusTest, BroadcastsNest) {
    Listener* manager = Make("manager");
    Listener* camera = Make("camera");
    Listener* meter = Make("meter");
    // The inner broadcast runs to its end inside manager's handler, so camera is logged before
    // meter, although meter is registered on the outer event.
    manager->onA = [] { EventManager::Broadcast(GameEvent::OnPenPropertiesUpdate); };
    EventManager::AddHandler(GameEvent::OnPowerUp, Handler::Of<&Listener::OnA>(manager));
    EventManager::AddHandler(GameEvent::OnPowerUp, Handler::Of<&Listener::OnB>(meter));
    EventManager::AddHandler(GameEvent::OnPenPropertiesUpdate, Handler::Of<&Listener::OnB>(camera));
    EventManager::Broadcast(GameEvent::OnPowerUp);
    EXPECT_EQ(Take(), (Strings{"manager.A", "camera.B", "meter.B"}));
}

TEST_F(EventBusTest, ValuesReachTheHandlerAsBroadcast) {
    Listener* camera = Make("camera");
    dn::GameObject* plane = world().CreateObject("RisingPlane");
    EventManager::AddHandler(GameEvent::OnBuildingEnter, PairHandler::Of<&Listener::OnPair>(camera));
    EventManager::AddHandler(GameEvent::OnMineLootBar, ValueHandler::Of<&Listener::OnInt>(camera));
    // A std::string rather than a literal, so that this way of passing text is covered too.
    const std::string side = "LeftSide";
    EventManager::Broadcast(GameEvent::OnBuildingEnter, side, plane);
    EventManager::Broadcast(GameEvent::OnMineLootBar, 3);
    EXPECT_EQ(Take(), (Strings{"camera.PLeftSide/RisingPlane", "camera.I3"}));
}

TEST_F(EventBusTest, AWrongValueKindFailsLoudlyAndStopsTheBroadcast) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    EventManager::AddHandler(GameEvent::OnMineLootBar, ValueHandler::Of<&Listener::OnValue>(a));
    // This handler would accept the int. Its missing tag therefore shows that the broadcast
    // stopped at the first handler, not that the second one failed as well.
    EventManager::AddHandler(GameEvent::OnMineLootBar, ValueHandler::Of<&Listener::OnInt>(b));
    try {
        EventManager::Broadcast(GameEvent::OnMineLootBar, 3);
        FAIL() << "reading an int as a float must throw";
    } catch (const EventValueError& e) {
        const std::string what = e.what();
        // The message has to name the event as well as the mismatch, since the reader of a log
        // line cannot see which broadcast caused it.
        EXPECT_NE(what.find("OnMineLootBar"), std::string::npos) << what;
        EXPECT_NE(what.find("read as a float, but it holds an int (3)"), std::string::npos) << what;
    }
    EXPECT_EQ(Take(), Strings{}) << "the handler after the failing one is not called";

    // The same check holds for a value read outside a broadcast.
    EXPECT_THROW(EventValue("x").AsObject(), EventValueError);
    EXPECT_THROW(EventValue(1.f).AsText(), EventValueError);
    // A null object pointer still counts as an object, so reading it as an int throws instead of
    // giving 0.
    EXPECT_THROW(EventValue(static_cast<dn::GameObject*>(nullptr)).AsInt(), EventValueError);
}

// Broadcasts from a component's hook: the World's guard logs the failure and the frame goes on.
class Broadcaster : public dn::Component {
  public:
    // Sends an int, which a handler reading a float rejects by throwing; the test below relies on
    // that mismatch.
    void Update() override { EventManager::Broadcast(GameEvent::OnFoundTreasure, 1); }
};

TEST_F(EventBusTest, AFailureInsideAFrameIsLoggedNotThrown) {
    Listener* a = Make("a");
    EventManager::AddHandler(GameEvent::OnFoundTreasure, ValueHandler::Of<&Listener::OnValue>(a));
    world().CreateObject("Treasure")->AddComponent<Broadcaster>();
    // Captures from here until the test ends, when its destructor puts the previous sink back.
    coretest::LogCapture log;
    EXPECT_NO_THROW(world().Frame(1.f / 60));
    // The line must lead from the hook to the object to the event, so that a failure can be traced
    // to its source from the log alone.
    EXPECT_NE(log.Errors().find("Update of a component on \"Treasure\" failed: OnFoundTreasure"),
              std::string::npos)
        << log.Errors();
}

TEST_F(EventBusTest, AFailureInATimerIsLoggedAndTheTimerGoesOn) {
    Listener* a = Make("a");
    EventManager::AddHandler(GameEvent::OnMineLootBar, ValueHandler::Of<&Listener::OnValue>(a));
    int fired = 0;
    a->InvokeRepeating(
        "LootTick",
        [&] {
            // Counted before the broadcast throws, so failed rounds are included.
            ++fired;
            EventManager::Broadcast(GameEvent::OnMineLootBar, 2);
        },
        0.1f, 0.1f);
    coretest::LogCapture log;
    // 30 frames of 1/60 s make 0.5 s. With the first firing due at 0.1 s and one more each 0.1 s,
    // that gives five; a timer dropped after its first failure would stop at one.
    for (int f = 0; f < 30; ++f) EXPECT_NO_THROW(world().Frame(1.f / 60));
    EXPECT_EQ(fired, 5) << "every 0.1 s over half a second, failing each time";
    EXPECT_NE(log.Errors().find("the timer \"LootTick\" failed: OnMineLootBar"), std::string::npos)
        << log.Errors();
}

TEST_F(EventBusTest, ADestroyedTargetIsSkipped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    EventManager::AddHandler(GameEvent::OnUnlockBuild, Handler::Of<&Listener::OnA>(a));
    EventManager::AddHandler(GameEvent::OnUnlockBuild, Handler::Of<&Listener::OnA>(b));
    // The target destroyed is the one registered first, so b's tag shows that the walk passes over
    // a missing target and goes on, unlike a handler that throws, which ends it.
    world().Destroy(&a->gameObject());
    world().Frame(1.f / 60);
    EventManager::Broadcast(GameEvent::OnUnlockBuild);
    EXPECT_EQ(Take(), Strings{"b.A"});
}

TEST_F(EventBusTest, EveryBroadcastIsTraced) {
    struct Record {
        std::string kind, name;
        nlohmann::json values;
    };
    std::vector<Record> records;
    dn::Trace::SetSink([&](std::string_view kind, std::string_view name, const nlohmann::json& values) {
        // The kind and name arrive as views, so they are copied into strings to be read after the
        // call has returned.
        records.push_back({std::string(kind), std::string(name), values});
    });
    dn::GameObject* plane = world().CreateObject("Plane");
    // No handler is registered for these three events: a broadcast is traced even when nobody
    // listens.
    EventManager::Broadcast(GameEvent::OnDig);
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 0.1f);
    EventManager::Broadcast(GameEvent::OnBuildingEnter, "RightSide", plane);
    // The sink holds a reference to the local records, so it has to go before they do. Taking it
    // off ahead of the checks covers an early return from ASSERT_EQ as well.
    dn::Trace::SetSink(nullptr);

    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, "event");
    EXPECT_EQ(records[0].name, "OnDig");
    EXPECT_EQ(records[0].values, nlohmann::json::array());
    // The float must be written in its own short form. Widened to a double, 0.1f would print as
    // 0.10000000149011612.
    EXPECT_EQ(records[1].values.dump(), "[0.1]");
    EXPECT_EQ(records[2].name, "OnBuildingEnter");
    // An object is recorded by its name. Two plain strings in braces make a JSON array here, not
    // an object with one key.
    EXPECT_EQ(records[2].values, (nlohmann::json{"RightSide", "Plane"}));
}

// A subscription member listens exactly while its component is enabled, in the order members are declared.
class Subscriber : public dn::Component {
  public:
    void OnCrash() { heard.push_back("crash"); }
    void OnTreasure(const EventValue& value) { heard.push_back("treasure " + std::to_string(value.AsInt())); }
    void OnCrashAgain() { heard.push_back("crash again"); }
    // Declared ahead of the subscriptions, so it is built before them and destroyed after them.
    std::vector<std::string> heard;

  private:
    // Each member names its method and its event, and the component needs no enable or disable
    // code of its own. The method's parameters choose the kind: OnTreasure takes a value, so it is
    // listed under one-value handlers.
    EventSubscription<&Subscriber::OnCrash> crash{this, GameEvent::OnCrash};
    EventSubscription<&Subscriber::OnTreasure> treasure{this, GameEvent::OnFoundTreasure};
    // A second method on the same event, to show that both are registered and that declaration
    // order decides which runs first.
    EventSubscription<&Subscriber::OnCrashAgain> crashAgain{this, GameEvent::OnCrash};
};

TEST_F(EventBusTest, ASubscriptionMemberListensWhileItsComponentIsEnabled) {
    dn::GameObject* o = world().CreateObject("S");
    auto* s = o->AddComponent<Subscriber>();
    EventManager::Broadcast(GameEvent::OnCrash);
    EventManager::Broadcast(GameEvent::OnFoundTreasure, 7);
    // Declaration order counts within one event only: "crash again" comes before "treasure 7"
    // because the whole crash broadcast ran first, although treasure is declared between the two.
    EXPECT_EQ(s->heard, (std::vector<std::string>{"crash", "crash again", "treasure 7"}));

    s->heard.clear();
    s->SetEnabled(false);
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_TRUE(s->heard.empty()) << "a disabled component hears nothing";
    // Disabling takes the handlers off the bus; they are not merely skipped when a broadcast
    // comes.
    EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnCrash, Kind::NoValue), 0);

    // The component is enabled again before its object is made inactive, so the silence that
    // follows can only come from the object.
    s->SetEnabled(true);
    o->SetActive(false);
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_TRUE(s->heard.empty()) << "nor does one on an inactive object";
    o->SetActive(true);
    EventManager::Broadcast(GameEvent::OnCrash);
    EXPECT_EQ(s->heard, (std::vector<std::string>{"crash", "crash again"}));
    // The component has been switched off and on twice by now, once by itself and once through its
    // object. Handlers left behind on the way would push the count above 2.
    EXPECT_EQ(EventManager::HandlerCount(GameEvent::OnCrash, Kind::NoValue), 2) << "added once per enable";

    // Destroyed while still enabled and listening, so the removal has to come from the destruction
    // itself.
    world().Destroy(o);
    world().Frame(1.f / 60.f);
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnCrash, Kind::NoValue)) << "destroying removes them";
    EXPECT_FALSE(EventManager::HasEntry(GameEvent::OnFoundTreasure, Kind::OneValue));
}

TEST(GameEventNames, MatchTheFixedNumbers) {
    const char* const names[] = {"OnStart",         "OnFail",          "OnWin",
                                 "OnPowerUp",       "OnStaminaUp",     "OnIncomeUp",
                                 "OnCrash",         "OnEarnMoney",     "OnPenPropertiesUpdate",
                                 "OnDig",           "OnFoundTreasure", "OnHighScore",
                                 "OnMineLootBar",   "OnCityView",      "OnMineView",
                                 "OnBuildingEnter", "OnBuildingExit",  "OnUnlockBuild",
                                 "OnFlowPiece",     "OnDailyGift"};
    // The position in the table is the event's number, so a new event needs its name added at the
    // matching place; with more events than names the loop would read past the end.
    for (int i = 0; i < kGameEventCount; ++i) EXPECT_STREQ(GameEventName(GameEvent(i)), names[i]) << i;
    // Ties two enumerators to their numbers directly, since the loop above works from numbers and
    // names alone.
    EXPECT_EQ(int(GameEvent::OnCrash), 6);
    EXPECT_EQ(int(GameEvent::OnDailyGift), 19);
    // The numbers just outside the range on either side, 20 and -1, give "?" instead of reading
    // beyond the names.
    EXPECT_STREQ(GameEventName(GameEvent(20)), "?");
    EXPECT_STREQ(GameEventName(GameEvent(-1)), "?");
}

}  // namespace
