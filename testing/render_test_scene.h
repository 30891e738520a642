#pragma once
// A small scene for drawing tests and benchmarks: a camera looking at a few
// shapes with shared materials, a skinned body, a line, a 3D text and a UI
// canvas with a text. Header only, shared by tests and benchmarks.

#include <memory>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

struct RenderTestScene {
  static constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
  static constexpr Color kGreen{0.1f, 0.8f, 0.2f, 1};
  static constexpr Color kFish{1.0f, 0.55f, 0.1f, 1};

  std::shared_ptr<Material> stone = std::make_shared<Material>("Stone", kRed);
  std::shared_ptr<Material> grass = std::make_shared<Material>("Grass", kGreen);
  std::shared_ptr<Material> fishSkin = std::make_shared<Material>("Fish", kFish);
  CameraBrain* brain = nullptr;
  VirtualCamera* camera = nullptr;
  GameObject* boxA = nullptr;    // stone box at (2, 1)
  GameObject* boxB = nullptr;    // stone box at (-2, 3), turned 45 degrees
  GameObject* disc = nullptr;    // grass circle at (-1, -3)
  GameObject* fish = nullptr;    // skinned body over bones from (0, -1) to (2, -1)
  LineRenderer* line = nullptr;  // from (-3, -6) to (3, -6)
  UIText* label = nullptr;       // top-centre UI text

  /// Builds the scene in the current engine with the camera at (0, 0) and a
  /// lens of 8, then runs one frame so the camera brain has its view.
  explicit RenderTestScene(Engine& engine, float lens = 8) {
    brain = &GameObject::Create("Main Camera").AddComponent<CameraBrain>();
    GameObject& cam = GameObject::Create("Cam");
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<VirtualCamera>();
    camera->orthographicSize = lens;

    boxA = &Box("BoxA", {2, 1}, {2, 1}, stone);
    boxB = &Box("BoxB", {-2, 3}, {1.5f, 1.5f}, stone);
    boxB->transform().SetRotationZ(45);
    disc = &GameObject::Create("Disc");
    disc->transform().SetPosition({-1, -3, 0});
    auto& circle = disc->AddComponent<ShapeRenderer>();
    circle.shape = ShapeKind::Circle;
    circle.radius = 0.8f;
    circle.material = grass;

    fish = &GameObject::Create("Fish");
    auto& skin = fish->AddComponent<SkinnedMesh>();
    skin.material = fishSkin;
    skin.mesh = "fish";
    for (int i = 0; i < 4; ++i) {
      GameObject& bone = GameObject::Create("Bone" + std::to_string(i), fish);
      bone.transform().SetPosition({i * 0.66f, -1, 0});
      skin.bones.push_back(&bone.transform());
    }

    GameObject& trace = GameObject::Create("Trace");
    line = &trace.AddComponent<LineRenderer>();
    line->positions = {{-3, -6, 0}, {3, -6, 0}};
    line->width = 0.3f;
    line->color = Color{0.2f, 0.2f, 0.9f, 1};

    GameObject& sign = GameObject::Create("Sign");
    sign.transform().SetPosition({0, 5, 0});
    auto& text = sign.AddComponent<TextMesh>();
    text.text = "Hello\nfish";
    text.fontSize = 20;
    text.characterSize = 0.05f;
    text.color = Color{0.1f, 0.1f, 0.1f, 1};

    GameObject& ui = GameObject::Create("Canvas");
    auto& canvas = ui.AddComponent<Canvas>();
    canvas.referenceResolution = {540, 960};
    GameObject& labelObject = GameObject::Create("Label", &ui);
    auto& rect = labelObject.AddComponent<UIRect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {400, 120};
    rect.anchoredPosition = {0, -20};
    label = &labelObject.AddComponent<UIText>();
    label->text = "JUMP 3";
    label->fontSize = 40;
    label->alignment = TextAnchor::UpperCenter;
    label->color = Color{0.05f, 0.05f, 0.3f, 1};

    engine.Frame(1.0 / 60);
  }

  GameObject& Box(const char* name, Vec2 at, Vec2 size, std::shared_ptr<Material> m) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition({at.x, at.y, 0});
    auto& s = o.AddComponent<ShapeRenderer>();
    s.shape = ShapeKind::Box;
    s.size = size;
    s.material = std::move(m);
    return o;
  }
};
