/*
 * Moves the overlay's hole from target to target as buttons are clicked. It starts on button1,
 * whose click moves it to button2; button2 leads to area1, and button3 back to button1.
 */
#include "tutorial/tutorial_sample_canvas.h"

#include "engine/core/log.h"

using namespace engine;

namespace QuenbarUtil {

void TutorialSampleCanvas::Reflect(TypeBuilder<TutorialSampleCanvas>& t) {
  t.Base<MonoBehaviour>()
      .Field("tutorialLayerImage", &TutorialSampleCanvas::tutorialLayerImage)
      .Field("button1", &TutorialSampleCanvas::button1)
      .Field("button2", &TutorialSampleCanvas::button2)
      .Field("button3", &TutorialSampleCanvas::button3)
      .Field("area1", &TutorialSampleCanvas::area1);
}

void TutorialSampleCanvas::Start() {
  // The overlay and the three buttons must be assigned before Start, since they are dereferenced
  // here and below. area1 may be null, which leaves no target.
  tutorialLayerImage->SetTargetObject(&button1->GetGameObject());
  // The listeners outlive nothing they touch: a handle to this component
  // and the fields read when the click arrives.
  Ref<TutorialSampleCanvas> self(this);
  // `next` is a plain function pointer, so the lambdas passed in cannot capture and get the
  // component as an argument.
  auto step = [self](const char* line, GameObject* (*next)(TutorialSampleCanvas&)) {
    return [self, line, next] {
      Debug::Log(line);
      self->tutorialLayerImage->SetTargetObject(next(*self));
    };
  };
  button1->onClick.AddListener(
      step("Button1 がクリックされた", [](TutorialSampleCanvas& c) { return &c.button2->GetGameObject(); }));
  button2->onClick.AddListener(step("Button2 がクリックされた", [](TutorialSampleCanvas& c) { return c.area1.Get(); }));
  button3->onClick.AddListener(
      step("Button3 がクリックされた", [](TutorialSampleCanvas& c) { return &c.button1->GetGameObject(); }));
  tutorialLayerImage->onClickAction.AddListener([] { Debug::Log("ガード領域がクリックされた"); });
}

}  // namespace QuenbarUtil
