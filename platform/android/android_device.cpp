/*
 * Simulates the Java side of an Android device: which classes exist, what they do, the shared
 * preferences, and a log of calls and object references. A DeviceProfile decides which classes can
 * be found and seeds the preferences, while the definitions in defs_ supply behaviour. Use swaps
 * the profile and clears the logs in one step. Methods that touch this state take mutex_ and hand
 * out copies, so callers can work on the results without the lock.
 */
#include "platform/android/android_device.h"

#include <algorithm>

#include "engine/log/log.h"
#include "platform/android/system_classes.h"
#include "platform/services/process_singleton.h"

namespace {

// What a phone without any extra library has.
DeviceProfile BuiltInProfile() {
  DeviceProfile profile;
  profile.name = "built-in";
  profile.classes = {AndroidDevice::PlayerClass, "android.preference.PreferenceManager",
                     "android.content.res.Resources"};
  return profile;
}

DeviceProfile DefaultProfile() {
  auto file = std::filesystem::path(FISHFLING_ASSET_DIR) / "devices" / "default.json";
  try {
    return DeviceProfile::Load(file);
  } catch (const DeviceProfileError& e) {
    // A default profile that fails to load is only logged, so the device can still be built;
    // LoadFile lets the same error reach its caller.
    Debug::LogWarning(std::string("android: ") + e.what() + "; using the built-in profile");
    return BuiltInProfile();
  }
}

}  // namespace

AndroidDevice& AndroidDevice::Current() {
  return ProcessSingleton<AndroidDevice>::Get([] { return new AndroidDevice(); });
}

// The definitions receive this device before the constructor body has filled in the profile and
// preferences, so building them must not depend on either.
AndroidDevice::AndroidDevice() : defs_(SystemClassDefs(*this)) {
  DeviceProfile profile = DefaultProfile();
  preferences_ = profile.sharedPreferences;
  profile_ = std::move(profile);
}

void AndroidDevice::Use(DeviceProfile profile) {
  std::lock_guard lock(mutex_);
  // Copied before the profile is moved from on the next line. All the resets share one lock, so no
  // reader sees the new profile with old logs. Definitions in defs_ are kept, including those
  // added by Define.
  preferences_ = profile.sharedPreferences;
  profile_ = std::move(profile);
  calls_.clear();
  references_.clear();
  releaseOrder_.clear();
  staticValues_.clear();
}

void AndroidDevice::Reset() {
  Use(DefaultProfile());
}

void AndroidDevice::LoadFile(const std::filesystem::path& file) {
  // Load runs first, so when it throws, the current profile, preferences and logs stay as they
  // were.
  Use(DeviceProfile::Load(file));
}

DeviceProfile AndroidDevice::Profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

bool AndroidDevice::HasClass(const std::string& className) const {
  std::lock_guard lock(mutex_);
  return profile_.classes.count(className) > 0;
}

void AndroidDevice::Define(const std::string& className, JavaClassDef def) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier definition of the same name. It does not make the class present: Find
  // still throws unless the profile lists the class or it is a runtime class.
  defs_[className] = std::move(def);
}

JavaClassDef AndroidDevice::Find(const std::string& className) const {
  std::lock_guard lock(mutex_);
  if (profile_.classes.count(className) == 0 && !IsRuntimeClass(className)) {
    throw JavaException("java.lang.ClassNotFoundException", className);
  }
  auto it = defs_.find(className);
  // A class that is present but has no definition yields an empty one, so callers can tell it from
  // a missing class, which throws.
  return it == defs_.end() ? JavaClassDef{} : it->second;
}

std::optional<JavaValue> AndroidDevice::GetPreference(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = preferences_.find(key);
  if (it == preferences_.end()) return std::nullopt;
  return it->second;
}

void AndroidDevice::SetPreference(const std::string& key, JavaValue value) {
  std::lock_guard lock(mutex_);
  // Changes only the working copy; the profile keeps its original preferences, and the next Use or
  // Reset starts from a profile's values again.
  preferences_[key] = std::move(value);
}

void AndroidDevice::RemovePreference(const std::string& key) {
  std::lock_guard lock(mutex_);
  preferences_.erase(key);
}

void AndroidDevice::SetStaticValue(const std::string& key, JavaValue value) {
  std::lock_guard lock(mutex_);
  staticValues_[key] = std::move(value);
}

std::optional<JavaValue> AndroidDevice::StaticValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = staticValues_.find(key);
  if (it == staticValues_.end()) return std::nullopt;
  return it->second;
}

int AndroidDevice::OpenReference(std::string what) {
  std::lock_guard lock(mutex_);
  // Ids are positions counted from 1: with two references logged, the next gets id 3 and sits at
  // index 2. ReleaseReference relies on this, so entries are marked as released and not erased.
  int id = static_cast<int>(references_.size()) + 1;
  references_.push_back({id, std::move(what), false});
  return id;
}

void AndroidDevice::ReleaseReference(int id) {
  std::lock_guard lock(mutex_);
  // A reference opened before the profile changed is gone with the old log.
  if (id < 1 || id > static_cast<int>(references_.size())) return;
  JavaReference& ref = references_[id - 1];
  // A second release of the same id changes nothing, so each id appears at most once in the
  // release order.
  if (ref.released) return;
  ref.released = true;
  releaseOrder_.push_back(id);
}

std::vector<JavaReference> AndroidDevice::References() const {
  std::lock_guard lock(mutex_);
  return references_;
}

std::vector<int> AndroidDevice::ReleaseOrder() const {
  std::lock_guard lock(mutex_);
  return releaseOrder_;
}

int AndroidDevice::HeldReferenceCount() const {
  std::lock_guard lock(mutex_);
  int held = 0;
  for (const JavaReference& ref : references_) held += ref.released ? 0 : 1;
  return held;
}

void AndroidDevice::RecordCall(JavaCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

std::vector<JavaCall> AndroidDevice::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<JavaCall> AndroidDevice::CallsTo(const std::string& className,
                                             const std::string& method) const {
  std::vector<JavaCall> matching;
  // No lock is taken here, because Calls takes it and returns a copy; the loop then filters that
  // snapshot in call order, unaffected by calls recorded meanwhile.
  for (const JavaCall& call : Calls())
    if (call.className == className && call.method == method) matching.push_back(call);
  return matching;
}
