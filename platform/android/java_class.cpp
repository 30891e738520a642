#include "platform/android/java_class.h"

#include "platform/android/android_device.h"

JavaClass::JavaClass(std::string className) : name_(std::move(className)) {
  AndroidDevice::Current().Find(name_);  // throws when the phone lacks the class
}

JavaValue JavaClass::CallStatic(const std::string& method,
                                const std::vector<JavaValue>& args) const {
  AndroidDevice& device = AndroidDevice::Current();
  JavaClassDef def = device.Find(name_);
  device.RecordCall({name_, method, args});
  auto it = def.staticMethods.find(method);
  if (it == def.staticMethods.end()) {
    throw JavaException("java.lang.NoSuchMethodError", name_ + "." + method);
  }
  return it->second(args);
}

JavaValue JavaClass::GetStatic(const std::string& field) const {
  JavaClassDef def = AndroidDevice::Current().Find(name_);
  auto it = def.staticFields.find(field);
  if (it == def.staticFields.end()) {
    throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
  }
  return it->second();
}
