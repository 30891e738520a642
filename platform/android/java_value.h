#pragma once
// Values that cross the Java bridge: null, booleans, ints, longs, doubles,
// strings, string arrays and references to Java objects.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

/// A Java exception thrown through the bridge; what() is the Java form,
/// e.g. "java.lang.ClassNotFoundException: com.example.Missing".
class JavaException : public std::runtime_error {
 public:
  JavaException(const std::string& javaClass, const std::string& message)
      : std::runtime_error(message.empty() ? javaClass : javaClass + ": " + message),
        javaClass_(javaClass) {}
  /// The Java exception class, e.g. "java.lang.NoSuchMethodError".
  const std::string& javaClass() const { return javaClass_; }

 private:
  std::string javaClass_;
};

struct JavaInstance;
class JavaValue;

/// A reference to a Java object; empty for null. Copies refer to the same object.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaInstance> instance) : instance_(std::move(instance)) {}

  bool IsNull() const { return instance_ == nullptr; }
  /// The object's class name; throws NullPointerException when null.
  const std::string& ClassName() const;
  /// Calls an instance method; throws JavaException (NullPointerException,
  /// NoSuchMethodError or what the method throws).
  JavaValue Call(const std::string& method, const std::vector<JavaValue>& args) const;
  /// Calls an instance method without arguments.
  JavaValue Call(const std::string& method) const;
  /// Reads an instance field; throws NoSuchFieldError when it has none of that name.
  JavaValue Get(const std::string& field) const;

 private:
  const JavaInstance& Checked(const std::string& member) const;
  std::shared_ptr<JavaInstance> instance_;
};

using JavaStringArray = std::vector<std::string>;

class JavaValue {
 public:
  using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                               std::string, JavaStringArray, JavaObject>;
  JavaValue() = default;
  JavaValue(bool v) : value_(v) {}
  JavaValue(std::int32_t v) : value_(v) {}
  JavaValue(std::int64_t v) : value_(v) {}
  JavaValue(double v) : value_(v) {}
  JavaValue(std::string v) : value_(std::move(v)) {}
  JavaValue(const char* v) : value_(std::string(v)) {}
  JavaValue(JavaStringArray v) : value_(std::move(v)) {}
  JavaValue(JavaObject v) : value_(std::move(v)) {}

  bool IsNull() const;
  /// The value as the type; throws ClassCastException on another type.
  bool AsBool() const;
  std::int32_t AsInt() const;
  const std::string& AsString() const;
  const JavaStringArray& AsStringArray() const;
  /// The object (null for a null value); throws ClassCastException otherwise.
  JavaObject AsObject() const;
  /// The Java type name ("null", "boolean", "int", "long", "double",
  /// "java.lang.String", "java.lang.String[]", or the object's class).
  std::string TypeName() const;
  /// A readable form for call logs: strings quoted, arrays in brackets.
  std::string ToString() const;
  const Variant& value() const { return value_; }

 private:
  Variant value_;
};

using JavaMethod = std::function<JavaValue(const std::vector<JavaValue>& args)>;

/// The behaviour of one Java object: its class, methods and fields.
struct JavaInstance {
  std::string className;
  std::map<std::string, JavaMethod> methods;
  std::map<std::string, JavaValue> fields;
};

/// Throws NoSuchMethodError unless args has count values of the given types
/// (Java type names as TypeName() gives them; "" accepts any).
void RequireSignature(const std::string& owner, const std::string& method,
                      const std::vector<JavaValue>& args, const std::vector<std::string>& types);
