/*
 * Implements the checked access to Java values and objects, where misuse surfaces as the
 * JavaException that a Java program would see. Object calls and field reads pass through one null
 * check before the name is looked up in the shared instance. Type names tie the rest together:
 * they word the cast errors, and RequireSignature compares them to decide whether a method accepts
 * its arguments.
 */
#include "platform/android/java_value.h"

namespace {

[[noreturn]] void ThrowCast(const JavaValue& value, const char* wanted) {
  throw JavaException("java.lang.ClassCastException",
                      value.TypeName() + " cannot be cast to " + wanted);
}

}  // namespace

// The reference returned points into the shared instance, so it is valid only while some
// JavaObject still holds that instance.
const JavaInstance& JavaObject::Checked(const std::string& member) const {
  if (!instance_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to invoke '" + member + "' on a null object reference");
  }
  return *instance_;
}

const std::string& JavaObject::ClassName() const {
  return Checked("getClass").className;
}

JavaValue JavaObject::Call(const std::string& method) const {
  return Call(method, {});
}

JavaValue JavaObject::Call(const std::string& method, const std::vector<JavaValue>& args) const {
  const JavaInstance& self = Checked(method);
  auto it = self.methods.find(method);
  if (it == self.methods.end()) {
    throw JavaException("java.lang.NoSuchMethodError", self.className + "." + method);
  }
  // The method gets the arguments but not the object, so any state it needs must be captured in
  // the function itself.
  return it->second(args);
}

JavaValue JavaObject::Get(const std::string& field) const {
  const JavaInstance& self = Checked(field);
  auto it = self.fields.find(field);
  if (it == self.fields.end()) {
    throw JavaException("java.lang.NoSuchFieldError", self.className + "." + field);
  }
  return it->second;
}

// Null comes in two forms, a value holding nothing and a value holding an empty JavaObject; both
// must count, since AsObject turns the first into the second.
bool JavaValue::IsNull() const {
  if (std::holds_alternative<std::monostate>(value_)) return true;
  if (auto* object = std::get_if<JavaObject>(&value_)) return object->IsNull();
  return false;
}

bool JavaValue::AsBool() const {
  if (auto* v = std::get_if<bool>(&value_)) return *v;
  ThrowCast(*this, "java.lang.Boolean");
}

// The held type must match exactly: a long holding 5 throws instead of being narrowed, and so does
// a null.
std::int32_t JavaValue::AsInt() const {
  if (auto* v = std::get_if<std::int32_t>(&value_)) return *v;
  ThrowCast(*this, "java.lang.Integer");
}

// Returns a reference into this value, so it must not outlive it. Null throws here, unlike in
// AsObject.
const std::string& JavaValue::AsString() const {
  if (auto* v = std::get_if<std::string>(&value_)) return *v;
  ThrowCast(*this, "java.lang.String");
}

const JavaStringArray& JavaValue::AsStringArray() const {
  if (auto* v = std::get_if<JavaStringArray>(&value_)) return *v;
  ThrowCast(*this, "java.lang.String[]");
}

JavaObject JavaValue::AsObject() const {
  if (std::holds_alternative<std::monostate>(value_)) return {};
  if (auto* v = std::get_if<JavaObject>(&value_)) return *v;
  ThrowCast(*this, "java.lang.Object");
}

std::string JavaValue::TypeName() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool) const { return "boolean"; }
    std::string operator()(std::int32_t) const { return "int"; }
    std::string operator()(std::int64_t) const { return "long"; }
    std::string operator()(double) const { return "double"; }
    std::string operator()(const std::string&) const { return "java.lang.String"; }
    std::string operator()(const JavaStringArray&) const { return "java.lang.String[]"; }
    std::string operator()(const JavaObject& o) const {
      // The null test comes first because ClassName throws NullPointerException on an empty
      // reference, and this name is needed to build other error messages.
      return o.IsNull() ? "null" : o.ClassName();
    }
  };
  return std::visit(Visitor{}, value_);
}

std::string JavaValue::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return std::to_string(v); }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    std::string operator()(const JavaStringArray& v) const {
      std::string out = "[";
      // The separator goes before each element but the first, so the elements a and b give ["a",
      // "b"] and an empty array gives []. Quotes inside an element are not escaped.
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", \"" : "\"") + v[i] + "\"";
      return out + "]";
    }
    std::string operator()(const JavaObject& o) const {
      return o.IsNull() ? "null" : o.ClassName() + "@object";
    }
  };
  return std::visit(Visitor{}, value_);
}

// Types are compared by name alone, with no widening and no inheritance: an int does not pass for
// "long", nor an object for its base class. A method that takes a base class therefore has to use
// "" and check the argument itself.
void RequireSignature(const std::string& owner, const std::string& method,
                      const std::vector<JavaValue>& args, const std::vector<std::string>& types) {
  // The count is settled first; the loop runs only when both lists have the same length, which
  // keeps types[i] in range.
  bool matches = args.size() == types.size();
  for (std::size_t i = 0; matches && i < args.size(); ++i) {
    const std::string& wanted = types[i];
    if (wanted.empty()) continue;
    // null passes for any reference type, as in Java
    bool reference =
        wanted != "boolean" && wanted != "int" && wanted != "long" && wanted != "double";
    // With null as the argument, "java.lang.String" matches but "int" does not, because a
    // primitive cannot be null.
    matches = args[i].TypeName() == wanted || (reference && args[i].IsNull());
  }
  if (!matches) {
    std::string signature;
    // Lists the types that were passed, not those wanted: 5 and "x" give (int, java.lang.String).
    for (std::size_t i = 0; i < args.size(); ++i) signature += (i ? ", " : "") + args[i].TypeName();
    throw JavaException("java.lang.NoSuchMethodError",
                        owner + "." + method + "(" + signature + ")");
  }
}
