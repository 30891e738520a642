/*
 * Builds the simulated behaviour of the Java classes that the app reaches through the bridge. Most
 * definitions capture the device by reference and ask it for data when they are called, so they
 * follow changes of profile and preferences, and the device must outlive them. Consent data is
 * reached in a chain: the player class gives the activity, the preference manager takes it and
 * returns a preferences object, and that object's getters read the device.
 */
#include "platform/android/system_classes.h"

#include <memory>

namespace {

const std::string kPreferenceManager = "android.preference.PreferenceManager";
const std::string kResources = "android.content.res.Resources";
const std::string kAudienceAdSettings = "com.facebook.ads.AdSettings";
const std::string kInteger = "java.lang.Integer";

// Each call makes a separate instance; copies of the returned JavaObject share it.
JavaObject MakeObject(std::string className, std::map<std::string, JavaMethod> methods = {},
                      std::map<std::string, JavaValue> fields = {}) {
  auto instance = std::make_shared<JavaInstance>();
  instance->className = std::move(className);
  instance->methods = std::move(methods);
  instance->fields = std::move(fields);
  return JavaObject(std::move(instance));
}

// getInt/getString/getBoolean(key, default) of the app's default preferences.
JavaMethod PreferenceGetter(AndroidDevice& device, std::string method, std::string type,
                            JavaValue (*check)(const JavaValue&)) {
  // The strings and the check are captured by copy because the getter outlives this call; only the
  // device is held by reference.
  return [&device, method, type, check](const std::vector<JavaValue>& args) {
    RequireSignature("android.content.SharedPreferences", method, args, {"java.lang.String", type});
    auto stored = device.GetPreference(args[0].AsString());
    // A stored value must have the getter's own type: an int 1 read with getString throws
    // ClassCastException, as Android does, and does not fall back to the default. The default is
    // returned only when the key is absent.
    return stored ? check(*stored) : args[1];
  };
}

// The object keeps no preferences of its own, so one obtained earlier sees a value that is stored
// later.
JavaObject SharedPreferences(AndroidDevice& device) {
  return MakeObject(
      "android.app.SharedPreferencesImpl",
      {
          {"getInt", PreferenceGetter(device, "getInt", "int",
                                      [](const JavaValue& v) { return JavaValue(v.AsInt()); })},
          {"getString",
           PreferenceGetter(device, "getString", "java.lang.String",
                            [](const JavaValue& v) { return JavaValue(v.AsString()); })},
          {"getBoolean",
           PreferenceGetter(device, "getBoolean", "boolean",
                            [](const JavaValue& v) { return JavaValue(v.AsBool()); })},
      });
}

JavaObject Locale(const DeviceProfile& profile) {
  // Copied out, so a locale already handed out keeps its country and language when another profile
  // is put in use.
  std::string country = profile.country, language = profile.language;
  return MakeObject("java.util.Locale",
                    {{"getCountry",
                      [country](const std::vector<JavaValue>& args) {
                        RequireSignature("java.util.Locale", "getCountry", args, {});
                        return JavaValue(country);
                      }},
                     {"getLanguage", [language](const std::vector<JavaValue>& args) {
                        RequireSignature("java.util.Locale", "getLanguage", args, {});
                        return JavaValue(language);
                      }}});
}

JavaObject Resources(AndroidDevice& device) {
  return MakeObject(
      "android.content.res.Resources",
      {{"getConfiguration", [&device](const std::vector<JavaValue>& args) {
          RequireSignature(kResources, "getConfiguration", args, {});
          // The locale is a field of the configuration, to be read with Get and not Call. It is
          // built from the profile in use at this moment, so a caller needs a new configuration to
          // see a later change.
          return JavaValue(MakeObject("android.content.res.Configuration", {},
                                      {{"locale", JavaValue(Locale(device.Profile()))}}));
        }}});
}

JavaClassDef PlayerClassDef(AndroidDevice& device) {
  JavaClassDef def;
  def.staticFields[AndroidDevice::CurrentActivityField] = [&device]() {
    // Tested at every read of the field, so the answer follows the profile in use. The null is an
    // empty object reference, for which IsNull is true.
    if (!device.Profile().hasActivity) return JavaValue(JavaObject());
    // The activity has no methods or fields: it can be passed on as a context, but calling
    // anything on it throws NoSuchMethodError.
    return JavaValue(MakeObject("org.fishfling.engine.GameActivity"));
  };
  return def;
}

JavaClassDef PreferenceManagerDef(AndroidDevice& device) {
  JavaClassDef def;
  def.staticMethods["getDefaultSharedPreferences"] = [&device](const std::vector<JavaValue>& args) {
    // The empty type accepts an argument of any class, since the signature check knows nothing of
    // inheritance and would refuse an activity where a context is wanted. It lets null through as
    // well, hence the separate test below.
    RequireSignature(kPreferenceManager, "getDefaultSharedPreferences", args, {""});
    if (args[0].IsNull()) {
      throw JavaException("java.lang.NullPointerException",
                          "Attempt to invoke virtual method 'getPackageName()' on a null object "
                          "reference");
    }
    return JavaValue(SharedPreferences(device));
  };
  return def;
}

JavaClassDef ResourcesDef(AndroidDevice& device) {
  JavaClassDef def;
  def.staticMethods["getSystem"] = [&device](const std::vector<JavaValue>& args) {
    RequireSignature(kResources, "getSystem", args, {});
    return JavaValue(Resources(device));
  };
  return def;
}

// The social ad network's settings class: it only takes the options; the
// bridge's call log keeps what was passed.
JavaClassDef AudienceAdSettingsDef() {
  JavaClassDef def;
  def.staticMethods["setDataProcessingOptions"] = [](const std::vector<JavaValue>& args) {
    // Two overloads share this name, one with the options alone and one with two more ints. Any
    // other count, such as two arguments, goes to the three-argument check and fails there with
    // NoSuchMethodError.
    if (args.size() == 1) {
      RequireSignature(kAudienceAdSettings, "setDataProcessingOptions", args,
                       {"java.lang.String[]"});
    } else {
      RequireSignature(kAudienceAdSettings, "setDataProcessingOptions", args,
                       {"java.lang.String[]", "int", "int"});
    }
    // A void Java method answers with a null value.
    return JavaValue();
  };
  return def;
}

// java.lang.Integer: made from an int, read back with intValue().
JavaClassDef IntegerDef() {
  JavaClassDef def;
  def.constructor = [](const std::vector<JavaValue>& args) {
    RequireSignature(kInteger, "<init>", args, {"int"});
    // Taken out of the argument list now, because intValue runs long after args is gone.
    std::int32_t value = args[0].AsInt();
    return MakeObject(kInteger, {{"intValue", [value](const std::vector<JavaValue>& call) {
                                    RequireSignature(kInteger, "intValue", call, {});
                                    return JavaValue(value);
                                  }}});
  };
  return def;
}

// The HyBid SDK's static skip-offset setters, each taking a java.lang.Integer.
JavaMethod SkipOffsetSetter(AndroidDevice& device, std::string method, std::string field) {
  return [&device, method, field](const std::vector<JavaValue>& args) {
    // A plain int has the type name "int" and is refused; the caller must first make a
    // java.lang.Integer with JavaNewObject and pass its object.
    RequireSignature(kHyBidClass, method, args, {kInteger});
    // A null Integer passes the signature check but throws NullPointerException here, before
    // anything is stored, so the earlier offset stays. For an Integer made from 5, the int 5 is
    // what gets stored.
    JavaValue seconds = args[0].AsObject().Call("intValue");
    device.SetStaticValue(std::string(kHyBidClass) + "." + field, seconds);
    return JavaValue();
  };
}

JavaClassDef HyBidDef(AndroidDevice& device) {
  JavaClassDef def;
  // Each setter writes its own key, so setting the HTML offset leaves the video offset as it was.
  def.staticMethods["setHtmlInterstitialSkipOffset"] =
      SkipOffsetSetter(device, "setHtmlInterstitialSkipOffset", "htmlSkipOffset");
  def.staticMethods["setVideoInterstitialSkipOffset"] =
      SkipOffsetSetter(device, "setVideoInterstitialSkipOffset", "videoSkipOffset");
  return def;
}

}  // namespace

// Building the map only stores references to the device and calls none of its methods; these run
// once a definition is used. An entry here supplies behaviour and does not by itself make the
// class exist on the phone.
std::map<std::string, JavaClassDef> SystemClassDefs(AndroidDevice& device) {
  return {
      {AndroidDevice::PlayerClass, PlayerClassDef(device)},
      {kPreferenceManager, PreferenceManagerDef(device)},
      {kResources, ResourcesDef(device)},
      {kAudienceAdSettings, AudienceAdSettingsDef()},
      {kInteger, IntegerDef()},
      {kHyBidClass, HyBidDef(device)},
  };
}

// The name must match exactly. A further runtime class needs an entry in the map above as well as
// a test here.
bool IsRuntimeClass(const std::string& className) {
  return className == kInteger;
}
