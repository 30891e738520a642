#pragma once
// Behaviour of the Java classes the simulated phone can have: the Android
// system classes the app reads (preferences, resources, locale), the engine's
// player class, and the vendor classes that other modules call by name.

#include <map>
#include <string>

#include "platform/android/android_device.h"

/// The built-in class definitions, by class name.
std::map<std::string, JavaClassDef> SystemClassDefs(AndroidDevice& device);
