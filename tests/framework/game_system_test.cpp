/*
 * Checks how a state machine, and the GameManager component that holds one, fire events and move
 * between scenes. The bare machine tests drive it directly, and a Recorder turns its events into
 * an ordered list of strings that is compared as a whole. The manager tests load a small JSON
 * scene, so that loading creates the manager, and then tick the world to see updates forwarded to
 * the current state. The ClearTest cases set up a build list and check which scene index follows.
 */
#include "framework/game_system.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

using namespace engine;
using GameSystem::StateMachine;
using testing_support::WorldTest;

// State values print by name in failure messages.
void PrintTo(GenericGameState value, std::ostream* os) { *os << GameSystem::detail::KeyName(value); }

namespace {

// A concrete manager that scenes can name as a component type; it also makes Clear public, because
// ClearTest calls it from outside the class.
class TestManager : public GameSystem::GameManager<GenericGameState> {
 public:
  static void Reflect(TypeBuilder<TestManager>& t) { t.Base<GameSystem::GameManager<GenericGameState>>(); }
  using GameManager::Clear;
};

// Records every event of every state with the current value it sees.
struct Recorder {
  std::vector<std::string> events;
  // The handlers keep this and a reference to the machine, so the recorder must not move, and both
  // must live for as long as events can fire. Enter and Exit read the current value at the moment
  // they fire, which shows whether it was switched before or after the event.
  void Watch(StateMachine<GenericGameState>& m, GenericGameState s) {
    auto name = std::string(EnumName(s));
    auto cur = [&m] { return std::string(EnumName(m.GetCurrentState())); };
    m.GetState(s).OnEnter.Subscribe([=, this](Unit) { events.push_back(name + ".Enter@" + cur()); });
    m.GetState(s).OnExit.Subscribe([=, this](Unit) { events.push_back(name + ".Exit@" + cur()); });
    m.GetState(s).OnUpdate.Subscribe([=, this](Unit) { events.push_back(name + ".Update"); });
    m.GetState(s).OnFixedUpdate.Subscribe([=, this](Unit) { events.push_back(name + ".Fixed"); });
    m.GetState(s).OnLateUpdate.Subscribe([=, this](Unit) { events.push_back(name + ".Late"); });
  }
};

// Adds the four states but leaves the machine uninitialized, so a test can subscribe before the
// first Enter fires.
std::unique_ptr<StateMachine<GenericGameState>> MakeMachine() {
  auto m = std::make_unique<StateMachine<GenericGameState>>();
  for (auto s : {GenericGameState::Start, GenericGameState::Playing, GenericGameState::Pause, GenericGameState::End})
    m->AddState(s);
  return m;
}

TEST(StateMachineTest, ChangeStateFiresExitWithOldValueThenEnterWithNew) {
  auto mp = MakeMachine();
  auto& m = *mp;
  Recorder r;
  r.Watch(m, GenericGameState::Start);
  r.Watch(m, GenericGameState::Playing);
  m.Initialize(GenericGameState::Start);
  m.ChangeState(GenericGameState::Start);  // already current: nothing
  m.ChangeState(GenericGameState::Playing);
  m.Initialize(GenericGameState::Playing);  // enter again, no exit
  EXPECT_EQ(r.events, (std::vector<std::string>{"Start.Enter@Start", "Start.Exit@Start", "Playing.Enter@Playing",
                                                "Playing.Enter@Playing"}));
}

TEST(StateMachineTest, MissingStatesFailWithMapFailures) {
  auto mp = MakeMachine();
  auto& m = *mp;
  Recorder r;
  r.Watch(m, GenericGameState::Start);
  m.Initialize(GenericGameState::Start);
  EXPECT_THROW(m.AddState(GenericGameState::Start), DuplicateKeyException);
  m.ChangeState(GenericGameState::Start);
  const auto undeclared = static_cast<GenericGameState>(7);
  EXPECT_THROW(m.GetState(undeclared), KeyNotFoundException);
  // The old state's exit has fired and the current value is already set.
  EXPECT_THROW(m.ChangeState(undeclared), KeyNotFoundException);
  EXPECT_EQ(m.GetCurrentState(), undeclared);
  // Update looks up the current value, which now has no state. Initialize gets the machine out of
  // this, since it enters a state without firing an exit on the old one.
  EXPECT_THROW(m.Update(), KeyNotFoundException);
  // The kept Start state is the original one: its subscribers still hear it.
  m.Initialize(GenericGameState::Start);
  EXPECT_EQ(r.events, (std::vector<std::string>{"Start.Enter@Start", "Start.Exit@Start", "Start.Enter@Start"}));
}

class GameManagerTest : public WorldTest {
 protected:
  GameManagerTest() { RegisterType<TestManager>("TestManager"); }
};

TEST_F(GameManagerTest, ManagerInSceneEntersStartAndForwardsToCurrentState) {
  LoadScene(R"({"objects": [{"name": "M", "components": [{"type": "TestManager"}]}]})");
  auto* mgr = Find("M").GetComponent<TestManager>();
  auto& m = *mgr->GetStateMachine();
  EXPECT_EQ(m.GetCurrentState(), GenericGameState::Start);
  for (auto s : {GenericGameState::Start, GenericGameState::Playing, GenericGameState::Pause, GenericGameState::End})
    EXPECT_NO_THROW(m.GetState(s));
  EXPECT_THROW(m.GetState(static_cast<GenericGameState>(4)), KeyNotFoundException);  // exactly four
  Recorder r;
  r.Watch(m, GenericGameState::Start);
  r.Watch(m, GenericGameState::Playing);
  world.Tick();  // 1/60 s: no physics step yet
  world.Tick();  // one physics step
  // The recorder subscribed after loading, so the initial Enter is not listed. A physics step is
  // longer than one 1/60 s frame but fits into two, and within a frame it runs before Update.
  EXPECT_EQ(r.events,
            (std::vector<std::string>{"Start.Update", "Start.Late", "Start.Fixed", "Start.Update", "Start.Late"}));
  r.events.clear();
  m.ChangeState(GenericGameState::Playing);
  world.Tick();
  EXPECT_EQ(r.events, (std::vector<std::string>{"Start.Exit@Start", "Playing.Enter@Playing", "Playing.Fixed",
                                                "Playing.Update", "Playing.Late"}));
}

}  // namespace

// Listed out of order, with a smallest value that is not the enum's zero
// value, so a machine that was never entered would still read as Idle.
enum class ProbePhase { Idle = 0, Late = 5, Early = -3 };

// The specialization must be declared before GameManager<ProbePhase> is instantiated, and it must
// stand in a namespace that encloses the primary template, so the anonymous namespace is closed
// before it.
template <>
struct engine::EnumTraits<ProbePhase> {
  static const std::vector<std::pair<ProbePhase, const char*>>& Values() {
    static const std::vector<std::pair<ProbePhase, const char*>> v = {
        {ProbePhase::Idle, "Idle"}, {ProbePhase::Late, "Late"}, {ProbePhase::Early, "Early"}};
    return v;
  }
};

// gtest finds this overload by argument-dependent lookup, so it stands in the enum's own
// namespace, the global one, and not in the anonymous namespace.
void PrintTo(ProbePhase value, std::ostream* os) { *os << GameSystem::detail::KeyName(value); }

namespace {

class PhaseManager : public GameSystem::GameManager<ProbePhase> {
 public:
  static void Reflect(TypeBuilder<PhaseManager>& t) { t.Base<GameSystem::GameManager<ProbePhase>>(); }
};

TEST_F(GameManagerTest, CreationEntersTheSmallestValueOnceAndNotAgainLater) {
  RegisterType<PhaseManager>("PhaseManager");
  LoadScene(R"({"objects": [{"name": "M", "components": [{"type": "PhaseManager"}]}]})");
  auto& m = *Find("M").GetComponent<PhaseManager>()->GetStateMachine();
  EXPECT_EQ(m.GetCurrentState(), ProbePhase::Early);
  int entered = 0;
  m.GetState(ProbePhase::Early).OnEnter.Subscribe([&](Unit) { ++entered; });
  world.RunFrames(3);
  // Early was entered during loading, before this subscription, so the counter would only catch a
  // second entry made in the following frames.
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(m.GetCurrentState(), ProbePhase::Early);
}

// Build index 0 is left out when the order wraps: with 4 scenes, index 3 goes to 1, and with 2
// scenes, index 1 is followed by itself.
struct ClearCase {
  int scenes;
  int from;
  int expected;
};

void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.scenes << " scenes, from build index " << c.from << " to " << c.expected;
}

class ClearTest : public WorldTest, public ::testing::WithParamInterface<ClearCase> {
 protected:
  ClearTest() { RegisterType<TestManager>("TestManager"); }
};

TEST_P(ClearTest, AdvancesAlongTheBuildListAndWrapsToTheFirstGameScene) {
  const ClearCase c = GetParam();
  // Each scene holds its own manager named M, so the lookup works whichever index the case starts
  // from.
  std::vector<std::string> docs(c.scenes, R"({"objects": [{"name": "M", "components": [{"type": "TestManager"}]}]})");
  SetBuildList(docs);
  world.LoadSceneImmediate(c.from);
  Find("M").GetComponent<TestManager>()->Clear();
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), c.from);  // loads at the end of the frame
  world.Tick();
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(SceneOrder, ClearTest,
                         ::testing::Values(ClearCase{4, 1, 2}, ClearCase{4, 2, 3}, ClearCase{4, 3, 1},
                                           ClearCase{2, 1, 1}));

}  // namespace
