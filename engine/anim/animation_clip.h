#pragma once
// An animation clip: curves that drive number fields of components over a
// timeline, and named events on the same timeline. A scene file holds clips
// in its "animations" section:
//
//   "animations": {
//     "Fade": {
//       "length": 2.0,
//       "curves": [ { "path": "", "component": "CanvasGroup", "field": "alpha",
//                     "keys": [[0, 0], [0.5, 1], [1.5, 1], [2.0, 0]] } ],
//       "events": [ { "time": 1.5, "function": "OnFadeComplete" },
//                   { "time": 2.0, "function": "DestroyCanvas" } ]
//     }
//   }
//
// A curve's path is a child path from the animator's object ("" for the
// object itself); component is the registered type name, field a number
// field it declares. Between keys the value is interpolated linearly; before
// the first and after the last key it holds. Read-only once loaded.

#include <string>
#include <vector>

#include "engine/core/math.h"

class FieldBinder;

struct AnimationKey {
  float time = 0;
  float value = 0;
};

struct AnimationCurve {
  std::string path;
  std::string component;
  std::string field;
  std::vector<AnimationKey> keys;

  /// The value at time t (seconds); 0 without keys.
  float Evaluate(float t) const;
};

struct AnimationEvent {
  float time = 0;
  /// The handler called by name on the animator's object.
  std::string function;
};

class AnimationClip {
 public:
  std::string name;
  /// Seconds; the timeline runs from 0 to length.
  float length = 1;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  /// In time order.
  std::vector<AnimationEvent> events;

  static void Fields(FieldBinder& f);
};
