#pragma once
// Scene-file decoding of the audio module's value types.

#include "engine/audio/audio_synth.h"
#include "engine/fields/field_binder.h"

template <>
struct FieldCodec<Wave> {
  static bool Read(const nlohmann::json& v, Wave& out, BindContext&, std::string& error) {
    return ReadEnum(v, out,
                    {{"Sine", Wave::Sine},
                     {"Square", Wave::Square},
                     {"Triangle", Wave::Triangle},
                     {"Saw", Wave::Saw},
                     {"Noise", Wave::Noise}},
                    error);
  }
};

/// A part is an object of SynthPart's fields.
template <>
struct FieldCodec<SynthPart> {
  static bool Read(const nlohmann::json& v, SynthPart& out, BindContext& ctx, std::string& error) {
    FieldBinder binder;
    SynthPart::Fields(binder);
    return BindFields(binder, {nullptr, &out, typeid(SynthPart)}, v, ctx, error);
  }
};
