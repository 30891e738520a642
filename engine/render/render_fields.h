/*
 * Specialises FieldCodec so that ShapeKind and TextAnchor fields can be read from JSON by name.
 * Each Read hands ReadEnum a table of names and values and returns its result. A source file that
 * binds such a field includes this header before its Fields body, as the shape and text components
 * do.
 */
#pragma once
// Scene-file decoding of the render module's enumerations.

#include "engine/fields/field_codec.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_anchor.h"

template <>
struct FieldCodec<ShapeKind> {
  static bool Read(const nlohmann::json& v, ShapeKind& out, BindContext&, std::string& error) {
    return ReadEnum(v, out,
                    {{"Collider", ShapeKind::Collider},
                     {"Box", ShapeKind::Box},
                     {"Circle", ShapeKind::Circle},
                     {"Polygon", ShapeKind::Polygon}},
                    error);
  }
};

// Names stand for the enumerators here, so the numeric order that AnchorFraction computes with
// stays out of scene files.
template <>
struct FieldCodec<TextAnchor> {
  static bool Read(const nlohmann::json& v, TextAnchor& out, BindContext&, std::string& error) {
    return ReadEnum(v, out,
                    {{"UpperLeft", TextAnchor::UpperLeft},
                     {"UpperCenter", TextAnchor::UpperCenter},
                     {"UpperRight", TextAnchor::UpperRight},
                     {"MiddleLeft", TextAnchor::MiddleLeft},
                     {"MiddleCenter", TextAnchor::MiddleCenter},
                     {"MiddleRight", TextAnchor::MiddleRight},
                     {"LowerLeft", TextAnchor::LowerLeft},
                     {"LowerCenter", TextAnchor::LowerCenter},
                     {"LowerRight", TextAnchor::LowerRight}},
                    error);
  }
};
