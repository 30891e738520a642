#pragma once
// The Java bridge's entry point: a named Java class on the simulated phone.
// Opening a class the device does not have throws ClassNotFoundException, as
// on a phone without that library. Failures of any call are JavaException.
//
// An open class is a reference the VM keeps for the caller: Release() gives
// it back (destruction does too), and the device counts what is still held.

#include <string>
#include <vector>

#include "platform/android/java_value.h"

class JavaClass {
 public:
  /// Opens the class; throws JavaException (ClassNotFoundException).
  explicit JavaClass(std::string className);
  ~JavaClass();
  JavaClass(JavaClass&& other) noexcept;
  JavaClass& operator=(JavaClass&&) = delete;
  JavaClass(const JavaClass&) = delete;
  JavaClass& operator=(const JavaClass&) = delete;

  const std::string& name() const { return name_; }
  /// Calls a static method; throws NoSuchMethodError or what the method throws.
  JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args = {}) const;
  /// Reads a static field; throws NoSuchFieldError.
  JavaValue GetStatic(const std::string& field) const;
  /// Gives the class reference back; later calls still work on a real VM
  /// only by luck, so callers release last. A second call does nothing.
  void Release();

 private:
  std::string name_;
  int reference_ = 0;
};

/// A Java object made through the bridge with `new` (for example a
/// java.lang.Integer from an int). The reference is the caller's until
/// Release() or destruction.
class JavaNewObject {
 public:
  /// Calls the class's constructor with args; throws JavaException
  /// (ClassNotFoundException, NoSuchMethodError for a missing constructor).
  JavaNewObject(std::string className, const std::vector<JavaValue>& args);
  ~JavaNewObject();
  JavaNewObject(JavaNewObject&& other) noexcept;
  JavaNewObject& operator=(JavaNewObject&&) = delete;
  JavaNewObject(const JavaNewObject&) = delete;
  JavaNewObject& operator=(const JavaNewObject&) = delete;

  /// The object, to pass as an argument or to call.
  const JavaObject& object() const { return object_; }
  void Release();

 private:
  JavaObject object_;
  int reference_ = 0;
};
