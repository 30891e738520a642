/*
 * Turns JSON values into typed component fields. Each Read tests the JSON type first and converts
 * afterwards, so a mismatch comes back as a message instead of a library exception, and out is
 * written only on success. Vectors and colours go through ReadNumbers, which passes each item to
 * ReadFloat, so they share the range limit of a plain float field. Object references are looked up
 * through the BindContext.
 */
#include "engine/fields/field_codec.h"

#include <cmath>
#include <limits>

// The names carry their article because ExpectedError puts them straight after "got ". Signed and
// unsigned integers are separate types in the library but read the same to a user.
std::string JsonKind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// The constant false lets a caller report and fail in a single return statement.
bool ExpectedError(std::string& error, std::string_view what, const nlohmann::json& value) {
  error = "expected " + std::string(what) + ", got " + JsonKind(value);
  return false;
}

bool ReadFloat(const nlohmann::json& number, float& out, std::string& error) {
  const double d = number.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused too; a plain >
  // would let it through. The test runs on the double, before narrowing, so 1e300 never reaches
  // the cast. Exactly 1000000 passes.
  if (!(std::fabs(d) <= kMaxFloatField)) {
    // The limits are spelled out in the text, so it has to change together with kMaxFloatField.
    error = "number " + number.dump() + " out of range (-1000000 to 1000000)";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool FieldCodec<bool>::Read(const nlohmann::json& v, bool& out, BindContext&, std::string& error) {
  if (!v.is_boolean()) return ExpectedError(error, "true or false", v);
  out = v.get<bool>();
  return true;
}

bool FieldCodec<int>::Read(const nlohmann::json& v, int& out, BindContext&, std::string& error) {
  // True for signed and unsigned integers but not for floats, so 3.0 is refused even though it is
  // whole.
  if (!v.is_number_integer()) return ExpectedError(error, "an integer", v);
  // Unsigned values are compared as uint64: read as int64, 18446744073709551615 would become -1
  // and pass. 2147483647 is accepted, 2147483648 is not.
  if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<int>::max()
                             : (v.get<std::int64_t>() > std::numeric_limits<int>::max() ||
                                v.get<std::int64_t>() < std::numeric_limits<int>::min())) {
    error = "integer " + v.dump() + " out of range";
    return false;
  }
  out = v.get<int>();
  return true;
}

bool FieldCodec<double>::Read(const nlohmann::json& v, double& out, BindContext&,
                              std::string& error) {
  // Integers count as numbers here. Unlike float fields, a double is not held to kMaxFloatField.
  if (!v.is_number()) return ExpectedError(error, "a number", v);
  out = v.get<double>();
  return true;
}

bool FieldCodec<float>::Read(const nlohmann::json& v, float& out, BindContext&,
                             std::string& error) {
  if (!v.is_number()) return ExpectedError(error, "a number", v);
  return ReadFloat(v, out, error);
}

bool FieldCodec<std::string>::Read(const nlohmann::json& v, std::string& out, BindContext&,
                                   std::string& error) {
  if (!v.is_string()) return ExpectedError(error, "a string", v);
  out = v.get<std::string>();
  return true;
}

namespace {

// out needs room for max floats. Items missing from a shorter array leave their slots alone, which
// is how the callers' defaults survive. A failure can leave out half written, so callers pass a
// local array and copy it afterwards.
bool ReadNumbers(const nlohmann::json& v, std::size_t min, std::size_t max, float* out,
                 std::string_view what, std::string& error) {
  if (!v.is_array()) return ExpectedError(error, what, v);
  if (v.size() < min || v.size() > max) {
    error = "expected " + std::string(what) + ", got " + std::to_string(v.size()) + " items";
    return false;
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return ExpectedError(error, what, v);
    if (!ReadFloat(v[i], out[i], error)) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadHexColor(const std::string& text, Color& out, std::string& error) {
  // Either '#' and three digit pairs or '#' and four. The odd length also guarantees that text[i +
  // 1] exists for each pair below.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
    error = "colour " + nlohmann::json(text).dump() + " is not #rrggbb or #rrggbbaa";
    return false;
  }
  // Alpha stays 1, fully opaque, when the text has only three pairs.
  float channels[4] = {1, 1, 1, 1};
  for (std::size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) {
      error = "colour " + nlohmann::json(text).dump() + " is not #rrggbb or #rrggbbaa";
      return false;
    }
    // For "#ff8000": 15 * 16 + 15 = 255 gives 1, 8 * 16 + 0 = 128 gives about 0.502, and 00 gives
    // 0.
    channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

bool FieldCodec<Vec2>::Read(const nlohmann::json& v, Vec2& out, BindContext&, std::string& error) {
  float xy[2] = {};
  if (!ReadNumbers(v, 2, 2, xy, "[x, y]", error)) return false;
  out = {xy[0], xy[1]};
  return true;
}

bool FieldCodec<Vec3>::Read(const nlohmann::json& v, Vec3& out, BindContext&, std::string& error) {
  // Zeroed so that [x, y] yields z = 0.
  float xyz[3] = {};
  if (!ReadNumbers(v, 2, 3, xyz, "[x, y] or [x, y, z]", error)) return false;
  out = {xyz[0], xyz[1], xyz[2]};
  return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& v, Color& out, BindContext&,
                             std::string& error) {
  if (v.is_string()) return ReadHexColor(v.get<std::string>(), out, error);
  // Starts at 1 so that [r, g, b] is opaque.
  float rgba[4] = {1, 1, 1, 1};
  if (!ReadNumbers(v, 3, 4, rgba, "[r, g, b], [r, g, b, a] or \"#rrggbb\"", error)) return false;
  out = {rgba[0], rgba[1], rgba[2], rgba[3]};
  return true;
}

bool FieldCodec<Handle<GameObject>>::Read(const nlohmann::json& v, Handle<GameObject>& out,
                                          BindContext& ctx, std::string& error) {
  // An explicit null clears the reference and counts as success, unlike a path that does not
  // resolve.
  if (v.is_null()) {
    out = nullptr;
    return true;
  }
  if (!v.is_string()) return ExpectedError(error, "an object path", v);
  GameObject* object = ctx.ResolveObject(v.get_ref<const std::string&>(), error);
  if (!object) return false;
  out = object;
  return true;
}
