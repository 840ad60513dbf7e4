/*
 * Drives a World frame by frame against small JSON scenes written to a temporary folder, and
 * checks which lifecycle hooks, timers, routines and handles react, and in what order. Probe
 * components append a line per hook to the fixture's journal through a global pointer, so a test
 * compares one list of strings with the run it expects. A test writes its content first, then
 * makes the World, loads or builds objects, clears the journal where earlier hooks don't matter,
 * and steps frames of a sixtieth of a second. The World has to go while the journal is still
 * attached, since its components may note their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ComponentRegistry.h"
#include "platform/SceneComponents.h"
#include "platform/TimerQueue.h"
#include "platform/World.h"
#include "tests/support/TempDir.h"

using namespace dn;

namespace {

// Records every lifecycle call into one shared journal, so order across components is visible.
std::vector<std::string>* g_journal = nullptr;
// Does nothing while no journal is attached, so a hook that runs outside SetUp and TearDown has no
// dead list to write to.
void Note(const std::string& s) {
    if (g_journal) g_journal->push_back(s);
}

// Each hook builds its line from label at the moment it runs, so a label set after AddComponent
// shows from the next hook on, while Awake and OnEnable were already noted with the default.
class Probe : public Component {
  public:
    std::string label = "probe";
    int counter = 0;
    // Filled from content through the registered field of the same name, where the JSON gives the
    // path of an object.
    ObjectRef other;
    void Awake() override { Note(label + ".Awake"); }
    void OnEnable() override { Note(label + ".OnEnable"); }
    void Start() override { Note(label + ".Start"); }
    void Update() override { Note(label + ".Update"); }
    void OnDisable() override { Note(label + ".OnDisable"); }
    void OnDestroy() override { Note(label + ".OnDestroy"); }
    void Bump() { ++counter; }
};

class EarlyProbe : public Probe {
  public:
    // Lower orders run first. Probe declares none of its own, and the tests expect an EarlyProbe
    // ahead of it even when it was created later.
    static constexpr int kExecutionOrder = -20;
};

// Writes nothing to the journal, so a test can hang timers and routines on it and read just what
// those wrote.
class Quiet : public Component {};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_journal = &journal;
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        auto& reg = ComponentRegistry::Instance();
        // The registry is one instance for the whole process while SetUp runs before each test, so
        // the types are registered just the first time. Finding Probe stands for both.
        if (!reg.Find("Probe")) {
            reg.Register<Probe>("Probe")
                .Field("label", &Probe::label)
                .Field("other", &Probe::other)
                .Method("Bump", &Probe::Bump);
            // &EarlyProbe::label has the type std::string Probe::*, because Probe declares the
            // member, so Field has to accept a member of a base class here.
            reg.Register<EarlyProbe>("EarlyProbe").Field("label", &EarlyProbe::label);
        }
        // Checked by a name of its own, so it does not depend on whether Probe was there. The
        // MeshFilter case of the malformed scenes needs this type.
        if (!reg.Find("MeshFilter")) RegisterSceneComponents(reg);
    }
    void TearDown() override {
        // Destroying the World may still run hooks that write to the journal, so the pointer is
        // cleared after it, and before the journal itself dies with the fixture.
        world.reset();
        g_journal = nullptr;
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // World reads it. An existing file is replaced. The folder must exist, and SetUp makes just
    // scenes and templates.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // The new World is built before the assignment destroys the previous one, so two exist for a
    // moment, and a reference from an earlier call dangles afterwards.
    World& MakeWorld() {
        world = std::make_unique<World>(WorldOptions{dir.string(), dir.string(), 7, false});
        return *world;
    }
    // Needs MakeWorld first, as world is null until then.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.f / 60.f);
    }

    std::vector<std::string> journal;
    // Comes before dir, whose initializer reads its path: members are built in the order of their
    // declaration.
    dn::test::TempDir folder_{"dn_world"};
    const std::filesystem::path dir{folder_.path()};
    std::unique_ptr<World> world;
};

// B stands second in the file but has order -20, so its hooks go first. Awake and OnEnable run as
// a pair per component, and Start waits until both are enabled. All six calls happen inside
// LoadSceneNow, so the first frame adds just the updates.
TEST_F(WorldTest, SceneLoadRunsAwakeEnableThenStartInExecutionOrder) {
    Write("scenes/S.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}]},
        {"name": "B", "components": [{"type": "EarlyProbe", "label": "b"}]}]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("S"));
    std::vector<std::string> expected = {"b.Awake",    "b.OnEnable", "a.Awake",
                                         "a.OnEnable", "b.Start",    "a.Start"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.Update", "a.Update"}));
}

TEST_F(WorldTest, ObjectsMadeMidFrameStartThatFrameAndUpdateTheNext) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("Live");
    auto* p = o->AddComponent<Probe>();
    // AddComponent has already run Awake and OnEnable under the default label; from here on the
    // lines begin with "n".
    p->label = "n";
    EXPECT_EQ(journal, (std::vector<std::string>{"probe.Awake", "probe.OnEnable"}));
    journal.clear();
    Frames(1);
    // The object was made between two frames, so the next frame gives it both Start and its first
    // Update, in that order.
    EXPECT_EQ(journal, (std::vector<std::string>{"n.Start", "n.Update"}));
}

TEST_F(WorldTest, DestroyWaitsForEndOfFrameAndRunsAllDisablesBeforeDestroys) {
    World& w = MakeWorld();
    GameObject* root = w.CreateObject("Root");
    root->AddComponent<Probe>()->label = "r";
    GameObject* child = w.CreateObject("Child", root);
    child->AddComponent<Probe>()->label = "c";
    Frames(1);
    ObjectRef rootRef(root), childRef(child);
    journal.clear();
    // Names just the root; the child goes with it, as childRef shows below.
    w.Destroy(root);
    EXPECT_TRUE(rootRef);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    // Both probes still update in their last frame, so the journal starts with those lines and the
    // four of the destruction come last. The parent precedes its child within the disables and
    // again within the destroys.
    std::vector<std::string> tail(journal.end() - 4, journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"r.OnDisable", "c.OnDisable", "r.OnDestroy", "c.OnDestroy"}));
}

TEST_F(WorldTest, DelayedDestroyUsesGameTime) {
    World& w = MakeWorld();
    ObjectRef ref(w.CreateObject("Temp"));
    w.Destroy(ref.Get(), 0.5f);
    // Half a second is 30 frames. After 29 (0.483 s) the object must be there and after 31 (0.517
    // s) it must be gone; frame 30 is left unchecked, because summed sixtieths may fall on either
    // side of 0.5.
    Frames(29);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, DeactivationDisablesAndReactivationEnablesWithoutSecondAwake) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("O");
    o->AddComponent<Probe>()->label = "o";
    Frames(1);
    journal.clear();
    o->SetActive(false);
    Frames(1);
    o->SetActive(true);
    Frames(1);
    // The frame spent inactive adds no line, and coming back brings neither Awake nor Start again.
    EXPECT_EQ(journal, (std::vector<std::string>{"o.OnDisable", "o.OnEnable", "o.Update"}));
}

// Components join and leave the update loop over many frames, at two execution orders; every frame's
// updates must come in execution order, then creation order, as if the whole list were sorted afresh.
TEST_F(WorldTest, UpdatesKeepTheirOrderWhileComponentsComeAndGo) {
    World& w = MakeWorld();
    struct Made {
        ObjectRef ref;
        bool early;
        int n;
    };
    std::vector<Made> live;
    int made = 0;
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        for (int k = 0; k < 3; ++k, ++made) {
            GameObject* o = w.CreateObject("P");
            // Picks the numbers 1, 5, 9 and so on, so early components keep arriving after later
            // ones and must be put in ahead of them.
            const bool early = made % 4 == 1;
            Probe* p = early ? o->AddComponent<EarlyProbe>() : o->AddComponent<Probe>();
            p->label = std::to_string(made);
            live.push_back({ObjectRef(o), early, made});
        }
        std::vector<Made> want = live;  // a component destroyed now still updates this frame
        if (frame % 2 == 1) {
            // The list is always longer than the frame number, so the victim's index is simply
            // that number. Frame 1 removes component 1, an early one; frame 3 removes index 3 of
            // 0, 2, 3, 4, ..., which is component 4, an ordinary one.
            const size_t victim = size_t(frame) % live.size();
            w.Destroy(live[victim].ref.Get());
            live.erase(live.begin() + std::ptrdiff_t(victim));
        }
        // Early ones come first, and a stable sort keeps creation order among equals: in frame 0
        // the components 0, 1, 2 become 1, 0, 2.
        std::stable_sort(want.begin(), want.end(),
                         [](const Made& a, const Made& b) { return a.early > b.early; });
        std::vector<std::string> wanted;
        for (const Made& m : want) wanted.push_back(std::to_string(m.n) + ".Update");
        journal.clear();
        Frames(1);
        // The frame also notes Start for the new components and the end of a destroyed one, so
        // just the updates are compared.
        std::vector<std::string> updates;
        for (const std::string& line : journal)
            if (line.ends_with(".Update")) updates.push_back(line);
        EXPECT_EQ(updates, wanted);
    }
}

// A resting component's per-frame hooks stop until it is woken, whatever enabling and disabling happen
// meanwhile; a woken one updates only while enabled, and never after it is gone.
TEST_F(WorldTest, ARestingComponentSkipsItsUpdatesUntilWoken) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("O");
    Probe* p = o->AddComponent<Probe>();
    p->label = "p";
    // Gets Start and the first Update out of the way, so that an empty journal below means no hook
    // ran.
    Frames(1);
    journal.clear();
    p->Rest();
    Frames(2);
    EXPECT_EQ(journal, std::vector<std::string>{});

    p->Wake();
    Frames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"p.Update"});
    journal.clear();

    // Rest, then disable and enable again: still resting, so no update until woken.
    p->Rest();
    p->SetEnabled(false);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
    journal.clear();
    // Woken while disabled: it updates only once enabled again.
    p->SetEnabled(false);
    p->Wake();
    Frames(1);
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.OnEnable", "p.Update"}));
    journal.clear();
    // Woken after its destruction was asked for: like any component, it updates in its last frame, then goes.
    p->Rest();
    // Taken before the destruction, to show later that the component is gone; p itself stays
    // usable until the next frame ends.
    const Ref<Probe> ref(p);
    w.Destroy(o);
    p->Wake();
    // The first frame holds the last update and the destruction; the second would reveal an update
    // that came after it.
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Update"), 1);
}

// Equal execution orders go in scene-file order, at first activation and again at every reactivation: a
// walk of the tree breadth first (A, B, C, D below) must not reorder them.
TEST_F(WorldTest, ReactivationEnablesInTheOrderOfFirstActivation) {
    Write("scenes/Tree.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a"}], "children": [
            {"name": "B", "components": [{"type": "Probe", "label": "b"}], "children": [
                {"name": "D", "components": [{"type": "Probe", "label": "d"}]}]},
            {"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("Tree"));
    // The journal goes on with the Start calls, so just the first eight lines are taken. D comes
    // before C, because the file lists B's children before B's sibling.
    const std::vector<std::string> first(journal.begin(), journal.begin() + 8);
    EXPECT_EQ(first, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "d.Awake",
                                               "d.OnEnable", "c.Awake", "c.OnEnable"}));
    Frames(1);
    GameObject* a = w.FindObjectByName("A");
    // Switching off the root takes the whole tree with it. The journal is cleared after that, so
    // it holds just the order in which the four are enabled again.
    a->SetActive(false);
    journal.clear();
    a->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.OnEnable", "b.OnEnable", "d.OnEnable", "c.OnEnable"}));
}

// A handle names a slot and a generation, and a slot holds either an object or a component: a Ref of the
// wrong kind must read as empty (and stop a debug build), never reinterpret what is there.
TEST_F(WorldTest, ARefResolvesOnlyToItsOwnKind) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("O");
    Probe* probe = o->AddComponent<Probe>();
    Quiet* quiet = o->AddComponent<Quiet>();
    EXPECT_EQ(Ref<Probe>(probe).Get(), probe);
    EXPECT_EQ(Ref<Component>(probe->handle()).Get(), probe) << "any component is a Component";
    // An empty handle fits any kind: it gives null without stopping a debug build.
    EXPECT_EQ(Ref<Probe>(Ref<EarlyProbe>().handle()).Get(), nullptr);
    // Four mismatches: an object read as a component, a component read as an object, a component
    // of an unrelated type, and a plain Probe read as the class derived from it.
    const auto wrongKinds = [&] {
        return Ref<Probe>(o->handle()).Get() == nullptr && ObjectRef(probe->handle()).Get() == nullptr &&
               Ref<Probe>(quiet->handle()).Get() == nullptr &&
               Ref<EarlyProbe>(probe->handle()).Get() == nullptr;
    };
#ifdef NDEBUG
    EXPECT_TRUE(wrongKinds());
#else
    // EXPECT_DEATH runs the statement in a child process and matches its error output, so the stop
    // does not end the test run. The lambda is not called in this build, since it would stop the
    // test process itself.
    EXPECT_DEATH(Ref<Probe>(o->handle()).Get(), "a handle of another kind");
    EXPECT_DEATH(ObjectRef(probe->handle()).Get(), "a handle of another kind");
    EXPECT_DEATH(Ref<Probe>(quiet->handle()).Get(), "a handle of another kind");
    (void)wrongKinds;
#endif
}

// A handle resolves only in the World that made it: generations come from one counter for the whole process,
// so no slot of another World ever holds the same one.
TEST_F(WorldTest, AHandleFromAnotherWorldNeverResolvesThere) {
    World& first = MakeWorld();
    GameObject* kept = first.CreateObject("Kept");
    const ObjectRef ref(kept);
    const Handle handle = kept->handle();
    for (int i = 0; i < 50; ++i) {
        World other(WorldOptions{dir.string(), dir.string(), 9, false});
        // Fills the other World with objects and components, so that the foreign handle is looked
        // up among slots in use and not in an empty World.
        for (int k = 0; k < 20; ++k) other.CreateObject("Filler")->AddComponent<Quiet>();
        EXPECT_EQ(other.ResolveObject(handle), nullptr);
        EXPECT_EQ(ref.Get(), nullptr) << "the other World is current, and the handle is not its own";
    }
    // Asks the first World directly, so the answer does not depend on which World is current after
    // the others have gone.
    EXPECT_EQ(first.ResolveObject(handle), kept) << "its own World still knows it";
}

TEST_F(WorldTest, RepeatingTimersKeepPhaseAndFireOncePerLongFrame) {
    World& w = MakeWorld();
    auto* q = w.CreateObject("T")->AddComponent<Quiet>();
    std::vector<double> fired;
    // Due at 0.1 s and then every 0.1 s, counted from the previous due time and not from the
    // firing. The long frame ends near 0.37 s, yet the next due is 0.2 and not 0.47.
    q->InvokeRepeating(
        "Tick", [&] { fired.push_back(w.time().time); }, 0.1f, 0.1f);
    Frames(1);
    w.Frame(0.35f);  // one long frame: fires once, not three times
    EXPECT_EQ(fired.size(), 1u);
    Frames(1);
    EXPECT_EQ(fired.size(), 2u);  // the next due (0.2) is overdue and fires on the following frame
}

TEST_F(WorldTest, TimersFireInDueOrderTiesInScheduleOrderAndStopAtTimeScaleZero) {
    World& w = MakeWorld();
    auto* q = w.CreateObject("T")->AddComponent<Quiet>();
    std::string order;
    // Scheduled as b, a, c with dues of 0.1, 0.05 and 0.1 s: a is due first, and b goes before c
    // because it was scheduled earlier.
    q->Invoke(
        "b", [&] { order += "b"; }, 0.1f);
    q->Invoke(
        "a", [&] { order += "a"; }, 0.05f);
    q->Invoke(
        "c", [&] { order += "c"; }, 0.1f);
    // At scale zero the 30 frames add no game time, so nothing falls due. The 10 frames at scale 1
    // then add 0.167 s, enough for all three timers.
    w.SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(order, "");
    w.SetTimeScale(1.f);
    Frames(10);
    EXPECT_EQ(order, "abc");
}

TEST_F(WorldTest, CancelAndDestroyEndTimers) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("T");
    auto* q = o->AddComponent<Quiet>();
    int ticks = 0;
    q->InvokeRepeating(
        "Tick", [&] { ++ticks; }, 0.f, 0.05f);
    Frames(10);
    int before = ticks;
    EXPECT_GT(before, 0);
    EXPECT_TRUE(q->IsInvoking("Tick"));
    q->CancelInvoke("Tick");
    Frames(10);
    EXPECT_EQ(ticks, before);
    // With no delay this timer is due at once, yet it must not tick even in the owner's last
    // frame, because Destroy is called before that frame starts.
    q->InvokeRepeating(
        "Tick", [&] { ++ticks; }, 0.f, 0.05f);
    w.Destroy(o);
    Frames(10);
    EXPECT_EQ(ticks, before);
}

// The text is taken by value, so the coroutine keeps a copy of its own. A reference would dangle
// after the first wait, when the caller's temporary is gone.
Routine WaitThenNote(float seconds, std::string what) {
    co_await WaitForSeconds(seconds);
    Note(what);
}

TEST_F(WorldTest, RoutinesWaitOnGameTimeAndEndWithDeactivation) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("R");
    auto* q = o->AddComponent<Quiet>();
    q->StartCoroutine(WaitThenNote(0.5f, "done"));
    w.SetTimeScale(0.f);
    Frames(60);
    EXPECT_TRUE(journal.empty());
    w.SetTimeScale(1.f);
    // 31 frames are 0.517 s, just past the half second; the 60 frames at scale zero counted for
    // nothing.
    Frames(31);
    EXPECT_EQ(journal, (std::vector<std::string>{"done"}));
    journal.clear();
    q->StartCoroutine(WaitThenNote(0.1f, "never"));
    // Deactivation ends the routine for good. Its 0.1 s would be over after about 6 frames, so 20
    // frames of silence show that reactivation does not resume it.
    o->SetActive(false);
    o->SetActive(true);
    Frames(20);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WorldTest, FindReturnsEarliestActiveAndSkipsInactive) {
    World& w = MakeWorld();
    GameObject* a = w.CreateObject("A");
    auto* pa = a->AddComponent<Probe>();
    GameObject* b = w.CreateObject("B");
    auto* pb = b->AddComponent<Probe>();
    // Both probes match, and the one created first is returned. Once both objects are inactive the
    // result is null.
    EXPECT_EQ(w.FindObjectOfType<Probe>(), pa);
    a->SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Probe>(), pb);
    b->SetActive(false);
    EXPECT_EQ(w.FindObjectOfType<Probe>(), nullptr);
}

TEST_F(WorldTest, SceneChangeKeepsSurvivorsAndReplacesTheRest) {
    Write("scenes/One.json", R"({"objects": [{"name": "Keep"}, {"name": "Drop"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "New"}]})");
    // The position in this list is the build index: LoadScene(1) below means "Two".
    Write("scenes/BuildSettings.json", R"({"scenes": ["One", "Two"]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("One"));
    ObjectRef keep(w.FindObjectByName("Keep")), drop(w.FindObjectByName("Drop"));
    // Exempts this one object from the scene change; Drop, from the same scene, has to go.
    w.DontDestroyOnLoad(keep.Get());
    w.LoadScene(1);
    EXPECT_EQ(w.activeSceneName(), "One");  // takes effect at the next frame
    Frames(1);
    EXPECT_EQ(w.activeSceneName(), "Two");
    EXPECT_EQ(w.activeSceneBuildIndex(), 1);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(drop);
    EXPECT_NE(w.FindObjectByName("New"), nullptr);
}

TEST_F(WorldTest, ContentResolvesReferencesTemplatesAndBindings) {
    Write("templates/Pat.json", R"({"name": "Pat", "children": [{"name": "Piece", "tag": "Piece"}],
                                   "components": [{"type": "Probe", "label": "pat", "other": "Piece"}]})");
    // Target refers to an object further down the file, so a reference can't be settled while its
    // own object is being read.
    Write("scenes/S.json", R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "label": "t", "other": "Holder/Inner"}]},
        {"name": "Holder", "children": [{"name": "Inner"}, {"template": "Pat", "name": "P1", "position": [1, 2, 3]}]}]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("S")) << w.lastError();
    auto* t = w.FindObjectByName("Target")->GetComponent<Probe>();
    ASSERT_TRUE(t->other);
    EXPECT_EQ(t->other->name(), "Inner");
    GameObject* p1 = w.FindObjectByName("P1");
    ASSERT_NE(p1, nullptr);
    // Holder has no position of its own, so the child's world position equals the one in the file.
    EXPECT_EQ(p1->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(p1->GetComponent<Probe>()->other->name(), "Piece");
    // The quaternion takes w first, so this is the identity: no rotation.
    GameObject* made = w.Instantiate("Pat", {0, -5, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(made, nullptr);
    // The scene already has a Piece under P1. Checking the parent shows that this copy is bound to
    // its own Piece and not to the first one found.
    EXPECT_EQ(made->GetComponent<Probe>()->other->parent(), made);
}

// The name appears in failure messages, scene is the whole text of the file, and mustSay is a part
// that the reported error must contain.
struct BadCase {
    const char* name;
    const char* scene;
    const char* mustSay;
};

TEST_F(WorldTest, MalformedContentIsRefusedWholeWithFileObjectAndField) {
    const BadCase cases[] = {
        {"syntax", R"({"objects": [ {"name": "A" ]})", "malformed JSON"},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "unknown component type \"Nope\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})",
         "object \"A\": component Probe: field \"lable\": unknown field"},
        {"wrong type",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 3}]}]}]})",
         "object \"A/B\": component Probe: field \"label\": expected a text"},
        {"missing object",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": "Ghost"}]}]})",
         "field \"other\": refers to the object \"Ghost\""},
        {"missing template", R"({"objects": [{"template": "Ghost"}]})", "Ghost"},
        {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key \"colour\""},
        {"unknown shape",
         R"({"objects": [{"name": "Mound", "components": [{"type": "MeshFilter", "shape": "Blob"}]}]})",
         "object \"Mound\": component MeshFilter: field \"shape\": expected a generated shape"},
    };
    for (const BadCase& c : cases) {
        Write("scenes/Bad.json", c.scene);
        journal.clear();
        // A new World per case, so neither an error nor an object of the previous case can satisfy
        // the checks.
        World& w = MakeWorld();
        EXPECT_FALSE(w.LoadSceneNow("Bad")) << c.name;
        EXPECT_NE(w.lastError().find("scenes/Bad.json"), std::string::npos)
            << c.name << ": " << w.lastError();
        EXPECT_NE(w.lastError().find(c.mustSay), std::string::npos) << c.name << ": " << w.lastError();
        EXPECT_TRUE(journal.empty()) << c.name << ": something of a refused file ran";
        // Sound parts must not stay either: in the "wrong type" case A is well formed and just its
        // child B is not, yet no root may remain.
        EXPECT_TRUE(w.roots().empty()) << c.name;
    }
}

}  // namespace

namespace {
TEST_F(WorldTest, TemplatesReferToSceneNeighboursByAbsolutePath) {
    Write("templates/Hud.json", R"({"name": "Hud", "children": [{"name": "Arrow"}]})");
    // The leading slash starts the path at the scene's roots, where "Piece" in the Pat template is
    // found inside the template's own copy. Mine is listed before Hud, so the reference has to
    // wait for a later object.
    Write("templates/Mine.json",
          R"({"name": "Mine", "components": [{"type": "Probe", "other": "/Hud/Arrow"}]})");
    Write("scenes/S.json", R"({"objects": [{"template": "Mine"}, {"template": "Hud"}]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("S")) << w.lastError();
    auto* p = w.FindObjectByName("Mine")->GetComponent<Probe>();
    ASSERT_TRUE(p->other);
    EXPECT_EQ(p->other->name(), "Arrow");
}
}  // namespace

namespace {
Routine HideSelfThenWait(GameObject* self) {
    // Moves the hiding out of the StartCoroutine call and into a later step of the World.
    co_await NextFrame();
    self->SetActive(false);  // ends this very routine while it runs
    co_await WaitForSeconds(0.1f);
    Note("resumed after its object was hidden");
}

TEST_F(WorldTest, ARoutineThatHidesItsOwnObjectEndsCleanly) {
    World& w = MakeWorld();
    GameObject* o = w.CreateObject("R");
    auto* q = o->AddComponent<Quiet>();
    q->StartCoroutine(HideSelfThenWait(o));
    Frames(30);
    // Ten frames more than enough have passed for the 0.1 s wait; showing the object again must
    // not revive the routine either.
    o->SetActive(true);
    Frames(30);
    EXPECT_TRUE(journal.empty());
}
}  // namespace

namespace {
TEST_F(WorldTest, ATimerWhoseCallbackUnloadsItsOwnerEndsCleanly) {
    Write("scenes/One.json", R"({"objects": [{"name": "Owner"}]})");
    Write("scenes/Two.json", R"({"objects": [{"name": "Next"}]})");
    World& w = MakeWorld();
    ASSERT_TRUE(w.LoadSceneNow("One"));
    auto* q = w.FindObjectByName("Owner")->AddComponent<Quiet>();
    int ticks = 0;
    q->InvokeRepeating(
        "Tick",
        [&] {
            // Counted before the load, and both captures refer to locals of the test, so the
            // callback needs nothing of its owner once that is freed.
            ++ticks;
            w.LoadSceneNow("Two");  // frees the timer's owner while the timer fires
        },
        0.f, 0.05f);
    Frames(20);
    // 20 frames are 0.33 s, time for several ticks at 0.05 s, so a count of one shows that the
    // repeat was dropped and not scheduled again.
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(w.activeSceneName(), "Two");
    EXPECT_EQ(w.timers().size(), 0u);
}
}  // namespace
