/*
 * Checks that indexed setters on two render components handle growth and bad indexes: a line keeps
 * its earlier points when its count grows and logs a refused index, and a mesh's weights grow on
 * demand.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/skinned_mesh.h"

namespace {

TEST(LineRenderer, PointsGrowShrinkAndRefuseIndexesOutside) {
  Engine engine;
  CaptureLogSink log;
  LineRenderer& line = GameObject::Create("trace").AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 2, 0});
  line.SetPositionCount(3);
  line.SetPosition(2, {3, 4, 0});
  // With a count of 3 the last valid index is 2, so this call must change nothing and leave a log
  // line.
  line.SetPosition(3, {9, 9, 9});
  EXPECT_EQ(line.positionCount(), 3);
  EXPECT_EQ(line.GetPosition(0), (Vec3{}));
  EXPECT_EQ(line.GetPosition(1), (Vec3{1, 2, 0}));
  EXPECT_EQ(line.GetPosition(2), (Vec3{3, 4, 0}));
  EXPECT_TRUE(log.HasSubstring("render: LineRenderer.SetPosition index 3"));
  line.SetPositionCount(0);
  EXPECT_EQ(line.positionCount(), 0);
}

TEST(SkinnedMesh, BlendShapeWeightsReadBackAndDefaultToZero) {
  Engine engine;
  SkinnedMesh& mesh = GameObject::Create("tongs").AddComponent<SkinnedMesh>();
  EXPECT_EQ(mesh.GetBlendShapeWeight(0), 0);
  // Setting index 2 makes the list 3 long with zeros before it. The later call with -1 must leave
  // that size alone.
  mesh.SetBlendShapeWeight(2, 50);
  EXPECT_EQ(mesh.GetBlendShapeWeight(2), 50);
  EXPECT_EQ(mesh.GetBlendShapeWeight(1), 0);
  mesh.SetBlendShapeWeight(-1, 7);
  EXPECT_EQ(mesh.blendShapeWeights.size(), 3u);
}

}  // namespace
