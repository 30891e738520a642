/*
 * Checks the simulated Java side that a device profile describes: which classes exist, what their
 * objects return, which exceptions come out and how references are counted. A bridge test parses a
 * profile from JSON text, installs it on the current AndroidDevice, then goes through JavaClass,
 * JavaObject or JavaNewObject. The installed profile is shared state, so each of these tests calls
 * Use before it touches a class. The DeviceProfile tests exercise the parser and loader alone.
 */
#include "platform/android/java_class.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/android/android_device.h"

namespace {

// "test" stands where a file name would, to be named in the text of a profile error.
DeviceProfile Profile(const char* json) {
  return DeviceProfile::FromJson(nlohmann::json::parse(json), "test");
}

}  // namespace

TEST(JavaBridge, ClassesTheProfileDoesNotListAreMissing) {
  AndroidDevice::Current().Use(Profile(R"({"classes": ["android.content.res.Resources"]})"));
  EXPECT_NO_THROW(JavaClass("android.content.res.Resources"));
  try {
    JavaClass("com.facebook.ads.AdSettings");
    FAIL() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.ClassNotFoundException");
    EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.facebook.ads.AdSettings");
  }
}

TEST(JavaBridge, LocaleCountryComesFromTheProfile) {
  AndroidDevice::Current().Use(Profile(
      R"({"locale": {"language": "fr", "country": "RE"}, "classes": ["android.content.res.Resources"]})"));
  // Only Resources is listed in the profile; the configuration and locale objects are reached
  // through calls, with no entry of their own.
  JavaObject configuration = JavaClass("android.content.res.Resources")
                                 .CallStatic("getSystem")
                                 .AsObject()
                                 .Call("getConfiguration")
                                 .AsObject();
  JavaObject locale = configuration.Get("locale").AsObject();
  EXPECT_EQ(locale.Call("getCountry").AsString(), "RE");
  EXPECT_EQ(locale.Call("getLanguage").AsString(), "fr");
  EXPECT_THROW(configuration.Get("fontScale"), JavaException);
}

TEST(JavaBridge, SharedPreferencesReadWithDefaultsAndTypeChecks) {
  AndroidDevice::Current().Use(Profile(R"({
    "classes": ["org.fishfling.engine.GamePlayer", "android.preference.PreferenceManager"],
    "sharedPreferences": {"number": 7, "text": "abc"}})"));
  // The activity is read from a static field of the player class and handed on as an argument, so
  // the profile has to list both classes.
  JavaValue activity =
      JavaClass(AndroidDevice::PlayerClass).GetStatic(AndroidDevice::CurrentActivityField);
  JavaObject prefs = JavaClass("android.preference.PreferenceManager")
                         .CallStatic("getDefaultSharedPreferences", {activity})
                         .AsObject();
  EXPECT_EQ(prefs.Call("getInt", {"number", 0}).AsInt(), 7);
  // A missing key gives back the caller's default, here 5, while a present key ignores it: number
  // gives 7, not 0.
  EXPECT_EQ(prefs.Call("getInt", {"absent", 5}).AsInt(), 5);
  EXPECT_EQ(prefs.Call("getString", {"text", ""}).AsString(), "abc");
  EXPECT_THROW(prefs.Call("getInt", {"text", 0}), JavaException);     // wrong stored type
  EXPECT_THROW(prefs.Call("getInt", {"number"}), JavaException);      // wrong signature
  EXPECT_THROW(prefs.Call("getLong", {"number", 0}), JavaException);  // no such method
}

TEST(JavaBridge, NoCurrentActivityFailsThePreferencesCall) {
  AndroidDevice::Current().Use(Profile(R"({"hasActivity": false,
    "classes": ["org.fishfling.engine.GamePlayer", "android.preference.PreferenceManager"]})"));
  JavaValue activity =
      JavaClass(AndroidDevice::PlayerClass).GetStatic(AndroidDevice::CurrentActivityField);
  // Reading the field succeeds and yields null; the exception comes only when that null is passed
  // on.
  EXPECT_TRUE(activity.IsNull());
  EXPECT_THROW(JavaClass("android.preference.PreferenceManager")
                   .CallStatic("getDefaultSharedPreferences", {activity}),
               JavaException);
}

TEST(DeviceProfile, BadProfilesNameTheFileAndTheFault) {
  // Each pair holds a profile and a piece of the message it must cause. The cases go from a wrong
  // top level to wrong types inside it, such as 1.5 for a preference.
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2]", "must be a JSON object"},
      {R"({"classes": "x"})", "\"classes\" must be an array"},
      {R"({"locale": {"country": 3}})", "\"country\" must be a string"},
      {R"({"sharedPreferences": {"k": 1.5}})", "preference \"k\" must be"},
      {R"({"hasActivity": "yes"})", "\"hasActivity\" must be true or false"},
  };
  for (auto [json, fault] : cases) {
    SCOPED_TRACE(json);
    try {
      DeviceProfile::FromJson(nlohmann::json::parse(json), "phone.json");
      ADD_FAILURE() << "accepted";
    } catch (const DeviceProfileError& e) {
      EXPECT_NE(std::string(e.what()).find("device profile phone.json: "), std::string::npos);
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
  // A file that can't be opened is reported with the same exception type as bad content.
  EXPECT_THROW(DeviceProfile::Load("/nonexistent/phone.json"), DeviceProfileError);
}

TEST(DeviceProfile, ShippedProfilesLoad) {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(FISHFLING_ASSET_DIR) / "devices")) {
    SCOPED_TRACE(entry.path().string());
    EXPECT_NO_THROW(DeviceProfile::Load(entry.path()));
  }
}

TEST(JavaBridge, ANewObjectIsMadeFromAValueAndEveryReferenceIsGivenBack) {
  AndroidDevice& device = AndroidDevice::Current();
  // The empty class list doesn't stop java.lang.Integer from being constructed.
  device.Use(Profile(R"({"classes": []})"));
  {
    JavaNewObject five("java.lang.Integer", {std::int32_t{5}});
    EXPECT_EQ(five.object().ClassName(), "java.lang.Integer");
    EXPECT_EQ(five.object().Call("intValue").AsInt(), 5);
    EXPECT_EQ(device.HeldReferenceCount(), 1);
    five.Release();
    // A second Release does nothing: the release order below holds 1 once, followed by 2 for kept.
    five.Release();
    EXPECT_EQ(device.HeldReferenceCount(), 0);
    JavaNewObject kept("java.lang.Integer", {std::int32_t{7}});
  }  // kept goes back on destruction
  EXPECT_EQ(device.HeldReferenceCount(), 0);
  ASSERT_EQ(device.References().size(), 2u);
  EXPECT_EQ(device.References()[0].what, "object java.lang.Integer");
  EXPECT_EQ(device.ReleaseOrder(), (std::vector<int>{1, 2}));
}

TEST(JavaBridge, AConstructorRefusesArgumentsItDoesNotTake) {
  AndroidDevice& device = AndroidDevice::Current();
  device.Use(Profile(R"({"classes": ["android.content.res.Resources"]})"));
  // Integer is given text where the test above gave an int32, and is refused.
  EXPECT_THROW(JavaNewObject("java.lang.Integer", {std::string("5")}), JavaException);
  try {
    JavaNewObject("android.content.res.Resources", {});
    FAIL() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.NoSuchMethodError");
  }
  // Neither failed construction leaves a reference behind.
  EXPECT_EQ(device.HeldReferenceCount(), 0);
}

TEST(JavaBridge, AnOpenClassIsAReferenceUntilReleased) {
  AndroidDevice& device = AndroidDevice::Current();
  device.Use(Profile(R"({"classes": ["android.content.res.Resources"]})"));
  JavaClass resources("android.content.res.Resources");
  JavaClass moved(std::move(resources));
  // Moving hands the reference over without taking a second one, so two JavaClass variables still
  // count as one.
  EXPECT_EQ(device.HeldReferenceCount(), 1);
  moved.Release();
  EXPECT_EQ(device.HeldReferenceCount(), 0);
  EXPECT_EQ(device.References().at(0).what, "class android.content.res.Resources");
}
