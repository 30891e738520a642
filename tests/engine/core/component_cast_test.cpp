// GetComponent finds components by what they are (their class or any base,
// also a second base), the same on the first look-up of a type as on later
// ones, and skips destroyed components.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/component_cast.h"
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

// Many concrete types, more than the recent answers hold, so that they
// share entries there: half of them shapes (one of them also clickable).
template <int N>
struct ShapeKind : Shape {};
template <int N>
struct Plain : Component {};
template <int N>
struct ClickableShape : Shape, Clickable {};

template <int... N>
std::vector<Component*> MakeMany(GameObject& o, std::integer_sequence<int, N...>) {
  std::vector<Component*> made;
  ((made.push_back(&o.AddComponent<ShapeKind<N>>()), made.push_back(&o.AddComponent<Plain<N>>())),
   ...);
  made.push_back(&o.AddComponent<ClickableShape<0>>());
  return made;
}

TEST(ComponentLookup, ManyTypesInTurnGiveWhatDynamicCastGives) {
  Engine engine;
  GameObject& o = GameObject::Create("many");
  const std::vector<Component*> made = MakeMany(o, std::make_integer_sequence<int, 40>());
  // Over and over in an order that keeps changing which types meet in the
  // table of recent answers.
  for (int pass = 0; pass < 3; ++pass) {
    for (std::size_t step = 0; step < made.size(); ++step) {
      Component* c = made[(step * (2 * pass + 3)) % made.size()];
      SCOPED_TRACE(testing::Message() << "pass " << pass << " step " << step);
      ASSERT_EQ(ComponentAs<Shape>(c), dynamic_cast<Shape*>(c));
      ASSERT_EQ(ComponentAs<Clickable>(c), dynamic_cast<Clickable*>(c));
      ASSERT_EQ(ComponentAs<Component>(c), c);
    }
  }
}

}  // namespace
