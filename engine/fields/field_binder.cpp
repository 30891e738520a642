/*
 * Looks up each key of a JSON object and lets its descriptor decode the value, stopping at the
 * first failure.
 */
#include "engine/fields/field_binder.h"

bool BindFields(const FieldBinder& binder, const FieldTarget& target, const nlohmann::json& fields,
                BindContext& ctx, std::string& error) {
  // Null counts as no fields given.
  if (fields.is_null()) return true;
  if (!fields.is_object()) return ExpectedError(error, "an object of field values", fields);
  for (auto& [key, value] : fields.items()) {
    const FieldDescriptor* field = binder.Find(key);
    if (!field) {
      error = "unknown field \"" + key + "\"";
      return false;
    }
    // Fields read before a failing key keep their new values.
    if (!field->read(target, value, ctx, error)) {
      error = key + ": " + error;
      return false;
    }
  }
  return true;
}
