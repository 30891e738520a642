// GetComponent finds components by what they are (their class or any base,
// also a second base), the same on the first look-up of a type as on later
// ones, and skips destroyed components.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

struct Shape : Component {};
struct Box : Shape {};
struct Round : Shape {};
/// A second base that is no component, as handler interfaces are.
struct Clickable {
  virtual ~Clickable() = default;
  int clicks = 0;
};
struct Button : Component, Clickable {};
struct Sign : Component {};

TEST(ComponentLookup, FindsByClassOrBaseAndSkipsOthers) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  Sign& sign = a.AddComponent<Sign>();
  Box& box = a.AddComponent<Box>();
  Button& button = a.AddComponent<Button>();
  GameObject& b = GameObject::Create("b");
  Round& round = b.AddComponent<Round>();
  // Twice: the second look-up of each type comes from what the first learnt.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a.GetComponent<Shape>(), &box);
    EXPECT_EQ(a.GetComponent<Box>(), &box);
    EXPECT_EQ(a.GetComponent<Round>(), nullptr);
    EXPECT_EQ(b.GetComponent<Shape>(), &round);
    EXPECT_EQ(b.GetComponent<Box>(), nullptr);
    EXPECT_EQ(a.GetComponent<Sign>(), &sign);
    Clickable* clickable = a.GetComponent<Clickable>();
    ASSERT_EQ(clickable, static_cast<Clickable*>(&button));
    clickable->clicks = pass + 1;
    EXPECT_EQ(button.clicks, pass + 1) << "the second base is found at its own address";
    EXPECT_EQ(b.GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(a.GetComponents<Component>().size(), 4u) << "with the transform";
  }
  Destroy(box);
  EXPECT_EQ(a.GetComponent<Shape>(), nullptr) << "a destroyed component is not found";
}

}  // namespace
