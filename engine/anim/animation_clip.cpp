/*
 * Reads animation clips from JSON and samples their curves. AnimationClip::Fields binds the
 * top-level fields, and the FieldCodec specialisations read the keys, curves and events nested in
 * them, passing a failure up as false with a message in error. The curve codec also sorts the keys
 * by time, which Evaluate relies on for its binary search.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/fields/field_binder.h"

template <>
struct FieldCodec<AnimationKey> {
  static bool Read(const nlohmann::json& v, AnimationKey& out, BindContext&, std::string& error) {
    // Exactly two numbers are accepted, whole or fractional; on anything else out is left
    // untouched.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return ExpectedError(error, "a key [time, value]", v);
    out.time = v[0].get<float>();
    out.value = v[1].get<float>();
    return true;
  }
};

namespace {

struct CurveFields {
  static void Bind(FieldBinder& f) {
    f.Field("path", &AnimationCurve::path);
    f.Field("component", &AnimationCurve::component);
    f.Field("field", &AnimationCurve::field);
    f.Field("keys", &AnimationCurve::keys);
  }
};

struct EventFields {
  static void Bind(FieldBinder& f) {
    f.Field("time", &AnimationEvent::time);
    f.Field("function", &AnimationEvent::function);
  }
};

}  // namespace

template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(const nlohmann::json& v, AnimationCurve& out, BindContext& ctx,
                   std::string& error) {
    if (!v.is_object()) return ExpectedError(error, "an object", v);
    FieldBinder binder;
    CurveFields::Bind(binder);
    if (!BindFields(binder, {nullptr, &out, typeid(AnimationCurve)}, v, ctx, error)) return false;
    // An empty path is let through, because it stands for the animator's own object.
    if (out.component.empty() || out.field.empty()) {
      error = "a curve names its component and field";
      return false;
    }
    // Stable, so keys sharing a time keep their file order and can form a jump: with [1, 0] then
    // [1, 5] in mid-curve, Evaluate(1) gives 5.
    std::stable_sort(out.keys.begin(), out.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    return true;
  }
};

template <>
struct FieldCodec<AnimationEvent> {
  static bool Read(const nlohmann::json& v, AnimationEvent& out, BindContext& ctx,
                   std::string& error) {
    if (!v.is_object()) return ExpectedError(error, "an object", v);
    FieldBinder binder;
    EventFields::Bind(binder);
    if (!BindFields(binder, {nullptr, &out, typeid(AnimationEvent)}, v, ctx, error)) return false;
    if (out.function.empty()) {
      error = "an event names its function";
      return false;
    }
    return true;
  }
};

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above leave t strictly between the first and last times, so the search finds a
  // key later than t that has another before it; both dereferences below depend on that.
  auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float time, const AnimationKey& k) { return time < k.time; });
  const AnimationKey& b = *after;
  const AnimationKey& a = *(after - 1);
  float span = b.time - a.time;
  // With keys [0, 0] and [0.5, 1], t = 0.25 gives 0 + 1 * 0.25 / 0.5 = 0.5.
  return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

void AnimationClip::Fields(FieldBinder& f) {
  f.Field("length", &AnimationClip::length);
  f.Field("loop", &AnimationClip::loop);
  f.Field("curves", &AnimationClip::curves);
  f.Field("events", &AnimationClip::events);
}
