#pragma once
// Components and assets made for the resources tests, and a temporary folder.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/template.h"

enum class ProbeMode { Idle, Busy };

template <>
struct FieldCodec<ProbeMode> {
  static bool Read(const nlohmann::json& v, ProbeMode& out, BindContext&, std::string& error) {
    return ReadEnum(v, out, {{"Idle", ProbeMode::Idle}, {"Busy", ProbeMode::Busy}}, error);
  }
};

struct TestMaterial {
  std::string name;
  Color color;
  static void Fields(FieldBinder& f) { f.Field("color", &TestMaterial::color); }
};

/// Every lifecycle call of every probe, in order ("Awake Root", ...).
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

/// A component with a field of each kind the loader binds.
class Probe : public Component {
 public:
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  static inline std::atomic<int> alive = 0;

  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vec2 v2;
  Vec3 v3;
  Color color;
  std::vector<float> list;
  std::vector<bool> bits;
  ProbeMode mode = ProbeMode::Idle;
  Handle<GameObject> target;
  Handle<Probe> other;
  Handle<Transform> anchor;
  std::vector<Handle<GameObject>> targets;
  std::shared_ptr<Template> spawn;
  std::shared_ptr<TestMaterial> material;
  ResourcePath file;

  /// What Awake saw of target: fields are bound before anything wakes.
  bool targetAtAwake = false;

  void Awake() override {
    targetAtAwake = static_cast<bool>(target);
    Calls().push_back("Awake " + gameObject().name);
  }
  void OnDestroy() override { Calls().push_back("OnDestroy " + gameObject().name); }

  static void Fields(FieldBinder& f) {
    f.Field("flag", &Probe::flag);
    f.Field("count", &Probe::count);
    f.Field("speed", &Probe::speed);
    f.Field("precise", &Probe::precise);
    f.Field("label", &Probe::label);
    f.Field("v2", &Probe::v2);
    f.Field("v3", &Probe::v3);
    f.Field("color", &Probe::color);
    f.Field("list", &Probe::list);
    f.Field("bits", &Probe::bits);
    f.Field("mode", &Probe::mode);
    f.Field("target", &Probe::target);
    f.Field("other", &Probe::other);
    f.Field("anchor", &Probe::anchor);
    f.Field("targets", &Probe::targets);
    f.Field("spawn", &Probe::spawn);
    f.Field("material", &Probe::material);
    f.Field("file", &Probe::file);
  }
};

/// A component without fields.
class Marker : public Component {};

inline void RegisterTestComponents(ComponentRegistry& r) {
  r.Register<Probe>("Probe");
  r.Register<Marker>("Marker");
  r.assets().Register<TestMaterial>("materials");
}

/// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("fishfling_res_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  /// Writes text to a file at a path relative to the folder.
  std::filesystem::path Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return file;
  }

 private:
  std::filesystem::path path_;
};
