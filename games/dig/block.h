#pragma once
// The cells of the dig-and-water puzzle. A dig is a 0.6 s hold on a block:
// the block's shovel shows and swings meanwhile, and unless the dig is
// cancelled first the puzzle's manager removes the block and lets the water
// flow into the hole. Scene data binds Dig and Cancel to pointer events.
#include <memory>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/physics/contact_listener.h"

class Block : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<Block>& t);

  // Grid column and row (row 0 the lowest): taken from the world position at
  // creation, then made grid-relative by the manager when it starts.
  int X = 0;
  int Y = 0;

  void Dig();
  void Cancel();

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Task<> DigTask(engine::CancellationToken token);
  // Cancels, disposes and forgets the held source, if any.
  void DropToken();

  engine::Ref<engine::GameObject> _shovel;
  // The source of the newest dig; an older dig's source is only forgotten,
  // so that dig runs on to its end.
  std::unique_ptr<engine::CancellationTokenSource> _token;
};

class Dirt : public Block {
 public:
  static void Reflect(engine::TypeBuilder<Dirt>& t) { t.Base<Block>(); }
};

class Grass : public Block {
 public:
  static void Reflect(engine::TypeBuilder<Grass>& t) { t.Base<Block>(); }
};

// A source of flowing water for the manager; it also lifts the rigid bodies
// that stay in its trigger.
class Water : public Block, public engine::ContactListener {
 public:
  static void Reflect(engine::TypeBuilder<Water>& t) { t.Base<Block>(); }

  void OnTriggerStay(engine::Collider& other) override;
};
