/*
 * Looks up the name of an error code in a table built at compile time, keyed by code because the
 * values are too scattered to index an array.
 */
#include "platform/mediation/mediation_error_info.h"

#include "engine/core/enum_names.h"

namespace {

constexpr auto kNames = MakeEnumNames<MediationErrorCode>({
    {MediationErrorCode::Unspecified, "Unspecified"},
    {MediationErrorCode::NoFill, "NoFill"},
    {MediationErrorCode::AdLoadFailed, "AdLoadFailed"},
    {MediationErrorCode::NetworkError, "NetworkError"},
    {MediationErrorCode::NetworkTimeout, "NetworkTimeout"},
    {MediationErrorCode::NoNetwork, "NoNetwork"},
    {MediationErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {MediationErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {MediationErrorCode::AdDisplayFailed, "AdDisplayFailed"},
});

}  // namespace

std::string_view ErrorCodeName(MediationErrorCode code) {
  // The second argument is the fallback for a value missing from the table, such as an integer
  // cast to the enum.
  return kNames.Name(code, "Unspecified");
}
