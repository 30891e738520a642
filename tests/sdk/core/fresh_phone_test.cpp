// The per-test reset puts the simulated phone back: run in one process (the
// program run directly), the second test finds nothing the first one left.
// Under CTest each runs in a fresh process and finds the same.

#include <gtest/gtest.h>

#include "platform/android/android_device.h"

namespace {

constexpr const char* kLeftClass = "com.example.LeftBehind";
constexpr const char* kLeftValue = "com.example.LeftBehind.value";

}  // namespace

TEST(FreshPhone, ATestChangesThePhone) {
  AndroidDevice& device = AndroidDevice::Current();
  DeviceProfile changed = device.Profile();
  changed.name = "changed";
  changed.classes.insert(kLeftClass);
  device.Use(changed);
  device.RecordCall({kLeftClass, "call", {}});
  device.SetStaticValue(kLeftValue, JavaValue(1));
  device.OpenReference("class com.example.LeftBehind");
  EXPECT_TRUE(device.HasClass(kLeftClass));
}

TEST(FreshPhone, TheNextTestFindsItAsNew) {
  AndroidDevice& device = AndroidDevice::Current();
  EXPECT_NE(device.Profile().name, "changed");
  EXPECT_FALSE(device.HasClass(kLeftClass));
  EXPECT_TRUE(device.Calls().empty());
  EXPECT_FALSE(device.StaticValue(kLeftValue).has_value());
  EXPECT_TRUE(device.References().empty());
}
