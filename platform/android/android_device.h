#pragma once
// The simulated phone behind the Java bridge. It holds the device profile in
// use, the app's default shared preferences (which a consent-management
// platform, or a test, may change at run time), the Java classes that exist
// and a log of the static calls made through the bridge.
//
// Classes of the Java runtime itself (java.lang.Integer) exist on every
// phone, whatever the profile lists.
//
// Threads: any thread may use it; state is guarded by one lock. Java methods
// run outside that lock.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/android/device_profile.h"
#include "platform/android/java_value.h"

/// Makes a new object of a class from the constructor's arguments; throws
/// JavaException (NoSuchMethodError) for arguments it does not take.
using JavaConstructor = std::function<JavaObject(const std::vector<JavaValue>& args)>;

/// The static side of a Java class: its static methods and fields, and its
/// constructor (none: the class cannot be made through the bridge).
struct JavaClassDef {
  std::map<std::string, JavaMethod> staticMethods;
  std::map<std::string, std::function<JavaValue()>> staticFields;
  JavaConstructor constructor;
};

/// One reference handed out through the bridge (an open class or a new
/// object), for tests and the debug window.
struct JavaReference {
  int id = 0;
  /// "class <name>" or "object <name>".
  std::string what;
  bool released = false;
};

/// One static call made through the bridge (for tests and the debug window).
struct JavaCall {
  std::string className;
  std::string method;
  std::vector<JavaValue> args;
};

class AndroidDevice {
 public:
  /// The engine's player class and its static field with the current activity.
  static constexpr const char* PlayerClass = "org.fishfling.engine.GamePlayer";
  static constexpr const char* CurrentActivityField = "currentActivity";

  /// The phone of this process: the profile given to Use or LoadFile, else
  /// assets/devices/default.json, else a built-in profile with the system
  /// classes only.
  static AndroidDevice& Current();

  /// Puts a profile in use (the shared preferences start from it).
  void Use(DeviceProfile profile);
  /// Puts the phone back as a new process finds it: the default profile in
  /// use, and no calls, references or static values. Defined classes stay.
  void Reset();
  /// Reads a profile file and puts it in use. Throws DeviceProfileError.
  void LoadFile(const std::filesystem::path& file);
  DeviceProfile Profile() const;

  bool HasClass(const std::string& className) const;
  /// Registers the behaviour of a class; it still exists only if the profile
  /// lists it.
  void Define(const std::string& className, JavaClassDef def);
  /// The definition of a class the profile lists; throws
  /// ClassNotFoundException otherwise.
  JavaClassDef Find(const std::string& className) const;

  std::optional<JavaValue> GetPreference(const std::string& key) const;
  /// Stores a shared preference, as a consent-management platform does.
  void SetPreference(const std::string& key, JavaValue value);
  void RemovePreference(const std::string& key);

  /// Called by the bridge: a reference was handed out (returns its id, > 0)
  /// or given back.
  int OpenReference(std::string what);
  void ReleaseReference(int id);
  /// Every reference since the profile was put in use, in the order opened.
  std::vector<JavaReference> References() const;
  /// The ids of released references, in the order they were released.
  std::vector<int> ReleaseOrder() const;
  /// References not given back yet.
  int HeldReferenceCount() const;

  /// Static state a simulated class keeps (by "<class>.<name>"); cleared
  /// when a profile is put in use.
  void SetStaticValue(const std::string& key, JavaValue value);
  std::optional<JavaValue> StaticValue(const std::string& key) const;

  void RecordCall(JavaCall call);
  std::vector<JavaCall> Calls() const;
  /// The calls made to one static method, oldest first.
  std::vector<JavaCall> CallsTo(const std::string& className, const std::string& method) const;

 private:
  AndroidDevice();
  mutable std::mutex mutex_;
  DeviceProfile profile_;
  std::map<std::string, JavaValue> preferences_;
  std::map<std::string, JavaClassDef> defs_;
  std::vector<JavaCall> calls_;
  std::map<std::string, JavaValue> staticValues_;
  std::vector<JavaReference> references_;
  std::vector<int> releaseOrder_;
};
