/*
 * Drives a clip's timeline and turns it into field writes and event calls. Update scales the frame
 * time by speed and gives it to Advance, which moves time_, has ApplyCurves write the values there
 * and passes the span covered to FireEvents. Except for the end of a looping pass, curves are
 * written before events fire, so handlers see the fields at the new time. Handlers run inside
 * Advance and may call back into Play or Stop.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_event_receiver.h"
#include "engine/core/time.h"
#include "engine/fields/field_binder.h"
#include "engine/log/log.h"
#include "engine/resources/scene_manager.h"

namespace {

// Field writes of curves need no references or assets.
class ValueContext : public BindContext {
 public:
  GameObject* ResolveObject(std::string_view, std::string& error) override {
    error = "animation curves set numbers only";
    return nullptr;
  }

 protected:
  std::shared_ptr<void> AssetOfType(std::type_index, std::string_view,
                                    std::string& error) override {
    error = "animation curves set numbers only";
    return nullptr;
  }
};

// Compares the dynamic type exactly, so a component of a derived class does not match its base's
// entry. The first live match wins.
Component* FindComponent(GameObject& object, const ComponentRegistry::Entry& entry) {
  for (auto& c : object.Components()) {
    const Component& component = *c;
    if (component.IsAlive() && std::type_index(typeid(component)) == entry.type) return c.get();
  }
  return nullptr;
}

}  // namespace

void Animator::Play() {
  playing_ = clip != nullptr;
  time_ = 0;
  // Play writes the pose at time 0 itself but leaves the events there to the next Advance.
  fresh_ = true;
  if (playing_) ApplyCurves();
}

void Animator::Stop() {
  playing_ = false;
}

void Animator::OnEnable() {
  if (playOnEnable) Play();
}

void Animator::Update() {
  Advance((unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed);
}

void Animator::Advance(float seconds) {
  if (!playing_ || !clip || seconds < 0) return;
  // The span excludes its lower end, so -1 lets events at exactly 0 pass on the first step after
  // Play.
  float from = fresh_ ? -1.0f : time_;
  fresh_ = false;
  float to = time_ + seconds;
  float length = std::max(clip->length, 0.0f);
  // A looping clip of length 0 takes this branch too, since fmod by 0 below would give NaN.
  if (to < length || (clip->loop && length <= 0)) {
    time_ = to;
    ApplyCurves();
    FireEvents(from, to);
    return;
  }
  if (!clip->loop) {
    time_ = length;
    ApplyCurves();
    // Cleared before the last events fire, so that a handler calling Play restarts the clip and is
    // not undone here.
    playing_ = false;
    FireEvents(from, length);
    return;
  }
  // Looping: finish this pass, then go on from the start of the next one.
  FireEvents(from, length);
  // With length 2, time_ 1.75 and a step of 0.5, the events in (1.75, 2] fire, time_ becomes 0.25,
  // then those from 0 to 0.25 fire.
  time_ = std::fmod(to, length);
  ApplyCurves();
  // A handler of the finished pass may have called Stop.
  if (playing_) FireEvents(-1.0f, time_);
}

void Animator::ApplyCurves() {
  const ComponentRegistry& registry = SceneManager::Registry();
  ValueContext ctx;
  for (const AnimationCurve& curve : clip->curves) {
    GameObject* target = curve.path.empty() ? &gameObject() : gameObject().Find(curve.path);
    const ComponentRegistry::Entry* entry = registry.Find(curve.component);
    if (!target || !entry) continue;
    const FieldDescriptor* field = entry->fields.Find(curve.field);
    Component* component = FindComponent(*target, *entry);
    if (!field || !component) continue;
    std::string error;
    // The error text is dropped: a curve whose value the field refuses is passed over without a
    // log line.
    field->read({component, nullptr, entry->type}, nlohmann::json(curve.Evaluate(time_)), ctx,
                error);
  }
}

void Animator::FireEvents(float from, float to) {
  std::vector<const AnimationEvent*> due;
  for (const AnimationEvent& e : clip->events)
    if (e.time > from && e.time <= to) due.push_back(&e);
  // Stable, so events with equal times keep their order in the clip.
  std::stable_sort(due.begin(), due.end(), [](const AnimationEvent* a, const AnimationEvent* b) {
    return a->time < b->time;
  });
  // Hold the clip: a handler may remove this animator's object (deferred) or replace the clip.
  std::shared_ptr<AnimationClip> keep = clip;
  for (const AnimationEvent* e : due) Fire(*e);
}

void Animator::Fire(const AnimationEvent& event) {
  bool taken = false;
  for (auto& c : gameObject().Components()) {
    if (!c->IsAlive()) continue;
    // The call stands left of the ||, so every live receiver gets the event even after one has
    // taken it.
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c.get()))
      taken = receiver->ReceiveAnimationEvent(event.function) || taken;
  }
  if (!taken)
    Debug::LogWarning("anim: event \"" + event.function + "\" of clip \"" +
                      (clip ? clip->name : std::string()) + "\" on \"" + gameObject().name +
                      "\" has no receiver");
}

void Animator::Fields(FieldBinder& f) {
  f.Field("clip", &Animator::clip);
  f.Field("playOnEnable", &Animator::playOnEnable);
  f.Field("unscaledTime", &Animator::unscaledTime);
  f.Field("speed", &Animator::speed);
}
