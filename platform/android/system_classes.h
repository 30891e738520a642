#pragma once
// Behaviour of the Java classes the simulated phone can have: the Android
// system classes the app reads (preferences, resources, locale), the engine's
// player class, and the vendor classes that other modules call by name.

#include <map>
#include <string>

#include "platform/android/android_device.h"

/// The HyBid ad network's SDK class; it keeps the skip offsets it is given
/// as the device's static values "<class>.htmlSkipOffset" and ".videoSkipOffset".
inline constexpr const char* kHyBidClass = "net.pubnative.lite.sdk.HyBid";

/// The built-in class definitions, by class name.
std::map<std::string, JavaClassDef> SystemClassDefs(AndroidDevice& device);
/// Classes of the Java runtime, present on every phone.
bool IsRuntimeClass(const std::string& className);
