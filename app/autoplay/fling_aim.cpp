#include "app/autoplay/fling_aim.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"

Vec2 AimedDrag(const FlingAim& aim) {
  const Vec2 drag = aim.referenceDrag;
  const float length = drag.Length();
  const float g = aim.gravity.y;
  const float maxSpeed = aim.power * 5;
  if (length <= 0.00001f || g >= 0 || aim.power <= 0) return drag;
  if (Vec3::Distance(aim.start, aim.checkPoint) < 0.05f) return drag;
  // The fish flies opposite to the finger.
  const Vec2 dir{-drag.x / length, -drag.y / length};
  const float speed = FishController::ForceFor(length, aim.power);
  const float vx = dir.x * speed, vy = dir.y * speed;
  // Where the reference arc comes down through the landing height.
  const float c = aim.checkPoint.y - aim.landingY;
  const float disc = vy * vy - 2 * g * c;
  if (disc < 0 || std::fabs(dir.x) < 0.01f) return drag;
  const float t = (-vy - std::sqrt(disc)) / g;
  if (t <= 0) return drag;
  const float landX = aim.checkPoint.x + vx * t;
  // The speed along dir whose arc from start passes through (landX, landingY).
  const float dx = landX - aim.start.x;
  const float dy = aim.landingY - aim.start.y;
  if (dx * dir.x <= 0) return drag;
  const float across = std::fabs(dx);
  const float tanTheta = dir.y / std::fabs(dir.x);
  const float denom = 2 * dir.x * dir.x * (across * tanTheta - dy);
  if (denom <= 0) return drag;
  const float wanted = std::sqrt(-g * across * across / denom);
  if (wanted > maxSpeed) return Vec2{-dir.x * 260, -dir.y * 260};
  const float pixels = wanted / (aim.power * 0.02f);
  return Vec2{-dir.x * pixels, -dir.y * pixels};
}

Vec2 AimFromFish(const GameManager& gm, Vec2 reference) {
  if (!gm.Fish || !gm.fishController) return reference;
  const Vec3 at = gm.Fish->transform().position();
  // Resting on the stage, the fish lies about kRestDrop below the checkpoint
  // and lands as far below the next one; anywhere else (a goal pad, a
  // platform in the gap) it starts from where it is.
  const bool onStage = std::fabs(gm.currentCheckPoint.y - kRestDrop - at.y) < 0.3f;
  const float drop = onStage ? gm.currentCheckPoint.y - at.y : kRestDrop;
  FlingAim aim;
  aim.referenceDrag = reference;
  aim.checkPoint = Vec3{gm.currentCheckPoint.x, gm.currentCheckPoint.y - drop, 0};
  aim.start = at;
  aim.landingY = gm.nextCheckPoint.y - drop;
  aim.power = gm.fishController->jumpPower;
  aim.gravity = Physics::Gravity();
  return AimedDrag(aim);
}

std::optional<Vec2> DragThrough(Vec3 start, Vec3 target, float angleDegrees, float power,
                                Vec3 gravity) {
  const float c = std::cos(angleDegrees * kDegToRad), s = std::sin(angleDegrees * kDegToRad);
  const float dx = target.x - start.x, dy = target.y - start.y, g = gravity.y;
  if (g >= 0 || power <= 0 || std::fabs(c) < 1e-3f || dx * c <= 0) return std::nullopt;
  // x = c v t, y = s v t + g t^2 / 2 through (dx, dy).
  const float below = dy - dx * s / c;
  if (below >= 0) return std::nullopt;
  const float speed = std::sqrt(g * dx * dx / (2 * c * c * below));
  if (speed > power * 5) return std::nullopt;
  // The fish flies opposite to the finger.
  const float pixels = speed / (power * 0.02f);
  return Vec2{-c * pixels, -s * pixels};
}

std::optional<Vec2> LedgeEscape(const GameManager& gm) {
  if (!gm.Fish || !gm.fishController) return std::nullopt;
  const Vec3 at = gm.Fish->transform().position();
  const Vec3 rest{gm.currentCheckPoint.x, gm.currentCheckPoint.y - kRestDrop, 0};
  // The ledge lies from about half a unit to two units past the checkpoint,
  // 1.2 below the landing top.
  const bool onLedge = at.y < rest.y - kLedgeDepth + 0.4f && at.y > rest.y - kLedgeDepth - 0.6f &&
                       at.x > rest.x + 0.3f && at.x < rest.x + 2.6f;
  if (!onLedge) return std::nullopt;
  return DragThrough(at, rest - Vec3{0.3f, 0, 0}, kLedgeEscapeAngle, gm.fishController->jumpPower,
                     Physics::Gravity());
}
