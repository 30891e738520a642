/*
 * Checks how CanvasGroup::AlphaOf combines the groups on an object and its ancestors, along a
 * three-level chain.
 */
#include "engine/ui/canvas_group.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

TEST(CanvasGroup, AlphaIsTheProductOfTheEnabledGroupsAbove) {
  Engine engine;
  GameObject& root = GameObject::Create("Root");
  GameObject& mid = GameObject::Create("Mid", &root);
  GameObject& leaf = GameObject::Create("Leaf", &mid);
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 1);
  root.AddComponent<CanvasGroup>().alpha = 0.5f;
  CanvasGroup& inner = mid.AddComponent<CanvasGroup>();
  inner.alpha = 0.5f;
  // Leaf has no group of its own, so it gets 0.5 * 0.5 from Mid and Root.
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 0.25f);
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(root), 0.5f);
  // A disabled group drops out of the product.
  inner.SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 0.5f);
  inner.SetEnabled(true);
  inner.alpha = 7;  // out of range reads as fully opaque
  EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(leaf), 0.5f);
}

}  // namespace
