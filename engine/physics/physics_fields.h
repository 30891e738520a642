/*
 * Lets scene data name a rigid body type as Dynamic or Kinematic, with ReadEnum doing the matching
 * and reporting through error.
 */
#pragma once
// Scene-file decoding of the physics module's enumerations.

#include "engine/fields/field_codec.h"
#include "engine/physics/rigid_body.h"

template <>
struct FieldCodec<RigidBodyType> {
  static bool Read(const nlohmann::json& v, RigidBodyType& out, BindContext&, std::string& error) {
    return ReadEnum(v, out,
                    {{"Dynamic", RigidBodyType::Dynamic}, {"Kinematic", RigidBodyType::Kinematic}},
                    error);
  }
};
