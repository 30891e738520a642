#include "engine/resources/scene_load_system.h"

#include <algorithm>

#include "engine/resources/template.h"

SceneLoadSystem::SceneLoadSystem() = default;

SceneLoadSystem::~SceneLoadSystem() {
  // Loading threads touch no engine state, but must end before their
  // operations; scenes nobody will attach are not built to the end.
  for (Queued& q : queue_)
    if (q.op) q.op->Abandon();
  for (Queued& q : queue_)
    if (q.op) q.op->WaitUntilBuilt();
}

bool SceneLoadSystem::InFrame() const {
  return Engine::Get().InFrame() || processing_;
}

void SceneLoadSystem::BeforeUpdate() {
  const std::int64_t frame = Engine::Get().time().frameCount;
  for (Queued& q : queue_) {
    if (!q.op) continue;
    q.allowedAtFrameStart = q.op->allowSceneActivation;
    if (q.launched || q.askedInFrame >= frame) continue;
    q.op->Launch();
    q.launched = true;
  }
}

void SceneLoadSystem::EndOfFrame() {
  ProcessQueue();
}

void SceneLoadSystem::Activate(BuiltScene built, LoadSceneMode mode) {
  if (!InFrame() && queue_.empty()) {
    AttachNow(std::move(built), mode);
    return;
  }
  queue_.push_back({nullptr, std::move(built), mode});
}

std::shared_ptr<AsyncOperation> SceneLoadSystem::StartAsync(AsyncOperation::Build build,
                                                            LoadSceneMode mode) {
  const bool stepped = timing_ == AsyncLoadTiming::Stepped;
  auto op = std::make_shared<AsyncOperation>();
  op->Start(std::move(build), !stepped);
  // Its thread starts with the next frame: a run that ends with this one
  // (a load asked for in a run's last frame) starts no thread for it.
  Queued queued{op, std::nullopt, mode, Engine::Get().time().frameCount};
  queued.stepped = stepped;
  queue_.push_back(std::move(queued));
  return op;
}

std::shared_ptr<AsyncOperation> SceneLoadSystem::Refused() {
  auto op = std::make_shared<AsyncOperation>();
  {
    std::lock_guard lock(op->mutex_);
    op->built_ = true;
  }
  op->Finish(nullptr, true);
  return op;
}

void SceneLoadSystem::ProcessQueue() {
  processing_ = true;
  // In order: a load waits for every load asked for before it.
  while (!queue_.empty()) {
    Queued& front = queue_.front();
    if (front.op) {
      if (!front.op->IsBuilt()) {
        // Stepped, a build that has begun is done by the end of the frame
        // it began in, however slow its thread (or the machine) is.
        if (!front.stepped || !front.launched) break;
        front.op->WaitUntilBuilt();
      }
      front.built = front.op->TakeBuilt();
      if (!front.built) {
        auto op = front.op;
        queue_.erase(queue_.begin());
        op->Finish(nullptr, true);
        continue;
      }
      front.op->progress_ = 0.9f;
      if (!MayActivate(front)) {
        // Held: put the built scene back until activation is allowed.
        std::lock_guard lock(front.op->mutex_);
        front.op->result_ = std::move(front.built);
        break;
      }
    }
    BuiltScene built = std::move(*front.built);
    std::shared_ptr<AsyncOperation> op = std::move(front.op);
    LoadSceneMode mode = front.mode;
    queue_.erase(queue_.begin());
    Scene* scene = AttachNow(std::move(built), mode);
    if (op) op->Finish(scene, false);
  }
  processing_ = false;
}

bool SceneLoadSystem::MayActivate(const Queued& q) {
  return q.stepped ? q.allowedAtFrameStart : q.op->allowSceneActivation;
}

Scene* SceneLoadSystem::AttachNow(BuiltScene built, LoadSceneMode mode) {
  Engine& engine = Engine::Get();
  if (mode == LoadSceneMode::Single) {
    Scene* keep = &engine.PersistentScene();
    std::vector<Scene*> old;
    for (auto& s : engine.Scenes())
      if (s.get() != keep) old.push_back(s.get());
    for (Scene* s : old) {
      std::erase_if(loaded_, [&](auto& entry) { return entry.first == s; });
      engine.UnloadScene(*s);
    }
  }
  loaded_.emplace_back(built.scene.get(), std::move(built.assets));
  Scene& scene = engine.AttachScene(std::move(built.scene), true);
  engine.NotifySceneLoaded(scene);
  return &scene;
}

std::shared_ptr<Template> SceneLoadSystem::FindTemplate(std::string_view name) const {
  for (auto it = loaded_.rbegin(); it != loaded_.rend(); ++it)
    if (auto t = it->second->FindTemplate(name)) return t;
  return nullptr;
}
