#pragma once
// The Java bridge's entry point: a named Java class on the simulated phone.
// Opening a class the device does not have throws ClassNotFoundException, as
// on a phone without that library. Failures of any call are JavaException.

#include <string>
#include <vector>

#include "platform/android/java_value.h"

class JavaClass {
 public:
  /// Opens the class; throws JavaException (ClassNotFoundException).
  explicit JavaClass(std::string className);

  const std::string& name() const { return name_; }
  /// Calls a static method; throws NoSuchMethodError or what the method throws.
  JavaValue CallStatic(const std::string& method, const std::vector<JavaValue>& args = {}) const;
  /// Reads a static field; throws NoSuchFieldError.
  JavaValue GetStatic(const std::string& field) const;

 private:
  std::string name_;
};
