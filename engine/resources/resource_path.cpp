/*
 * Turns a JSON string into a ResourcePath; an empty string skips the lookup and leaves file empty,
 * and out changes only on success.
 */
#include "engine/resources/resource_path.h"

bool FieldCodec<ResourcePath>::Read(const nlohmann::json& v, ResourcePath& out, BindContext& ctx,
                                    std::string& error) {
  if (!v.is_string()) return ExpectedError(error, "a resource path", v);
  ResourcePath read{v.get<std::string>(), {}};
  if (!read.path.empty() && !ctx.ResourceFile(read.path, read.file, error)) return false;
  out = std::move(read);
  return true;
}
