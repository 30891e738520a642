/*
 * Gives C++ callers open classes and new objects on the current simulated device. Both kinds of
 * handle look the class up first, then take a reference id from the device, and hand it back once
 * through Release or destruction; id 0 means nothing is held. Calls find the class again by name
 * instead of keeping its definition.
 */
#include "platform/android/java_class.h"

#include <utility>

#include "platform/android/android_device.h"

JavaClass::JavaClass(std::string className) : name_(std::move(className)) {
  AndroidDevice& device = AndroidDevice::Current();
  // This must come before OpenReference: when a constructor throws, the destructor does not run,
  // and an id already taken would stay held.
  device.Find(name_);  // throws when the phone lacks the class
  reference_ = device.OpenReference("class " + name_);
}

JavaClass::~JavaClass() {
  Release();
}

// The source is left with id 0, so its destructor does not release the reference that moved here.
JavaClass::JavaClass(JavaClass&& other) noexcept
    : name_(std::move(other.name_)), reference_(std::exchange(other.reference_, 0)) {}

void JavaClass::Release() {
  if (reference_ == 0) return;
  AndroidDevice::Current().ReleaseReference(std::exchange(reference_, 0));
}

JavaValue JavaClass::CallStatic(const std::string& method,
                                const std::vector<JavaValue>& args) const {
  AndroidDevice& device = AndroidDevice::Current();
  // A copy looked up afresh, so an open class still throws ClassNotFoundException once a profile
  // without it is in use.
  JavaClassDef def = device.Find(name_);
  // Recorded before the method is looked up, so the log also holds calls that then fail.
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
  // Field functions run at every read, and reads are not logged.
  return it->second();
}

JavaNewObject::JavaNewObject(std::string className, const std::vector<JavaValue>& args) {
  AndroidDevice& device = AndroidDevice::Current();
  JavaClassDef def = device.Find(className);
  device.RecordCall({className, "<init>", args});
  if (!def.constructor) {
    throw JavaException("java.lang.NoSuchMethodError", className + ".<init>");
  }
  object_ = def.constructor(args);
  // Opened last, so a constructor that throws leaves no reference behind.
  reference_ = device.OpenReference("object " + className);
}

JavaNewObject::~JavaNewObject() {
  Release();
}

JavaNewObject::JavaNewObject(JavaNewObject&& other) noexcept
    : object_(std::move(other.object_)), reference_(std::exchange(other.reference_, 0)) {}

void JavaNewObject::Release() {
  if (reference_ == 0) return;
  AndroidDevice::Current().ReleaseReference(std::exchange(reference_, 0));
}
