/*
 * Drives the InputModule by injecting presses, moves and releases, ticking the world and comparing
 * what that frame reports. Injections are only queued; the tick turns them into events and state,
 * so their effect is read after it. The sequence cases carry state from one frame to the next,
 * which makes the order of their frames part of the test. The later tests follow the same input
 * through a scene's FingerEvents component to a bound listener, and check that a binding with
 * fixed arguments is refused at load.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

using Type = PointerEvent::Type;

// What one frame's input step reports, written compactly: "D(1,2) M(3,4) U".
std::string Describe(const std::vector<PointerEvent>& events) {
  std::string out;
  for (const PointerEvent& e : events) {
    if (!out.empty()) out += " ";
    // Move is the remaining case, so a further event type would also print as M.
    out += e.type == Type::Down ? "D" : e.type == Type::Up ? "U" : "M";
    out += "(" + std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y)) +
           ")";
  }
  return out;
}

struct FrameCase {
  std::function<void(InputModule&)> inject;  // queued before the frame
  // Compared as one string, so the order and number of events matter as well as the positions;
  // empty means no event at all.
  std::string events;
  // held lasts across frames, while down and up are true only in the frame where the change
  // happened.
  bool held, down, up;
};

struct SequenceCase {
  const char* name;
  std::vector<FrameCase> frames;
};
// GoogleTest finds this by argument lookup; without it a case would be printed as raw bytes.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class InputTest : public WorldTest {};
class InputSequence : public WorldTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(InputSequence, FramesReportQueuedInjections) {
  InputModule& input = world.GetModule<InputModule>();
  int frame = 0;
  for (const FrameCase& f : GetParam().frames) {
    SCOPED_TRACE("frame " + std::to_string(frame++));
    // A null function queues nothing, so the frame shows what carries over: after a press, held
    // stays true while down goes back to false.
    if (f.inject) f.inject(input);
    world.Tick();
    EXPECT_EQ(Describe(input.FrameEvents()), f.events);
    EXPECT_EQ(input.Held(), f.held);
    EXPECT_EQ(input.WentDown(), f.down);
    EXPECT_EQ(input.WentUp(), f.up);
    // The facade is the same state; only button 0 exists.
    EXPECT_EQ(Input::GetMouseButton(0), f.held);
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
  }
}

// The returned closure keeps its own copy of x and y, because it runs long after press or move has
// returned.
const auto press = [](float x, float y) { return [=](InputModule& in) { in.InjectPress({x, y}); }; };
const auto move = [](float x, float y) { return [=](InputModule& in) { in.InjectMove({x, y}); }; };
const auto release = [](InputModule& in) { in.InjectRelease(); };

INSTANTIATE_TEST_SUITE_P(Pointer, InputSequence,
                         ::testing::Values(SequenceCase{"TapWithinOneFrame",
                                                        {{[](InputModule& in) {
                                                            // Both edges fall in one tick, so down and up are
                                                            // both true while held, read after the tick, is
                                                            // false. The idle frame that follows clears them.
                                                            in.InjectPress({5, 6});
                                                            in.InjectRelease();
                                                          },
                                                          "D(5,6) U(5,6)", false, true, true},
                                                         {nullptr, "", false, false, false}}},
                                           SequenceCase{"PressDragRelease",
                                                        {{press(10, 20), "D(10,20)", true, true, false},
                                                         {nullptr, "", true, false, false},
                                                         {move(30, 40), "M(30,40)", true, false, false},
                                                         {release, "U(30,40)", false, false, true}}},
                                           SequenceCase{"PressWhileHeldMovesAndStrayReleaseIsDropped",
                                                        {{release, "", false, false, false},
                                                         {press(1, 1), "D(1,1)", true, true, false},
                                                         {press(2, 2), "M(2,2)", true, false, false},
                                                         {[](InputModule& in) {
                                                            // The first release ends the press at its latest
                                                            // position, (2,2), set by the second press acting as
                                                            // a move. The second release finds nothing held and
                                                            // adds no event.
                                                            in.InjectRelease();
                                                            in.InjectRelease();
                                                          },
                                                          "U(2,2)", false, false, true}}},
                                           SequenceCase{"HoverMovesWithoutAPress",
                                                        {{move(7, 8), "M(7,8)", false, false, false}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, InjectionsWaitForTheNextInputStep) {
  InputModule& input = world.GetModule<InputModule>();
  input.InjectPress({3, 4});
  EXPECT_FALSE(input.Held());
  EXPECT_EQ(Input::MousePosition(), Vector3(0, 0, 0));
  world.Tick();
  EXPECT_TRUE(input.Held());
  EXPECT_EQ(Input::MousePosition(), Vector3(3, 4, 0));
  EXPECT_EQ(Input::TouchCount(), 1);
}

// Records what a bound finger event hands over, the way a drag controller
// would read it.
class FingerProbe : public MonoBehaviour {
 public:
  // The scene's listener names its method by this string.
  static void Reflect(TypeBuilder<FingerProbe>& t) { t.Base<MonoBehaviour>().Method<&FingerProbe::Track>("Track"); }
  // Writes the start, last and current x, then the edge flags. Moving from 100 to 110 gives
  // 100>100>110; lifting there a frame later gives 100>110>110 up, because last has caught up.
  void Track(Finger* f) {
    seen.push_back(std::to_string(static_cast<int>(f->StartScreenPosition.x)) + ">" +
                   std::to_string(static_cast<int>(f->LastScreenPosition.x)) + ">" +
                   std::to_string(static_cast<int>(f->ScreenPosition.x)) + (f->Down ? " down" : "") +
                   (f->Up ? " up" : ""));
  }
  std::vector<std::string> seen;
};

TEST_F(InputTest, FingerEventPassesTheFingerEveryFrameItTouches) {
  RegisterType<FingerProbe>("FingerProbe");
  LoadScene(R"({"objects": [
    {"name": "Touch", "components": [{"type": "FingerEvents", "onFingerUpdate": {"listeners": [
      {"target": {"ref": "Player", "component": "FingerProbe"}, "method": "Track"}]}}]},
    {"name": "Player", "components": [{"type": "FingerProbe"}]}]})");
  InputModule& input = world.GetModule<InputModule>();
  auto& probe = *Find("Player").GetComponent<FingerProbe>();
  world.Tick();  // nothing touches: no call
  input.InjectPress({100, 0});
  world.Tick();
  world.Tick();  // held still: called again
  input.InjectMove({110, 0});
  world.Tick();
  input.InjectRelease();
  world.Tick();  // the lifting frame is reported
  world.Tick();
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"100>100>100 down", "100>100>100", "100>100>110", "100>110>110 up"}));
}

TEST_F(InputTest, FingerCannotBeAFixedListenerArgument) {
  RegisterType<FingerProbe>("FingerProbe");
  try {
    // Touch carries a FingerProbe of its own, so the target and the method both resolve and the
    // args list is what makes the load fail.
    LoadScene(R"({"objects": [
      {"name": "Touch", "components": [{"type": "FingerEvents", "onFingerUpdate": {"listeners": [
        {"target": {"ref": "Touch", "component": "FingerProbe"}, "method": "Track", "args": [1]}]}},
        {"type": "FingerProbe"}]}]})");
    // Reached only when no error was thrown; an exception of another type passes the handler and
    // fails the test too.
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    EXPECT_EQ(std::string(e.what()),
              "test.json: object 'Touch', component 'FingerEvents', field 'onFingerUpdate': listener 0: a finger comes "
              "from the finger event: bind the operation without \"args\"");
  }
}

}  // namespace
