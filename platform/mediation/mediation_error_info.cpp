#include "platform/mediation/mediation_error_info.h"

std::string_view ErrorCodeName(MediationErrorCode code) {
  switch (code) {
    case MediationErrorCode::Unspecified:
      return "Unspecified";
    case MediationErrorCode::NoFill:
      return "NoFill";
    case MediationErrorCode::AdLoadFailed:
      return "AdLoadFailed";
    case MediationErrorCode::NetworkError:
      return "NetworkError";
    case MediationErrorCode::NetworkTimeout:
      return "NetworkTimeout";
    case MediationErrorCode::NoNetwork:
      return "NoNetwork";
    case MediationErrorCode::FullscreenAdAlreadyShowing:
      return "FullscreenAdAlreadyShowing";
    case MediationErrorCode::FullscreenAdNotReady:
      return "FullscreenAdNotReady";
    case MediationErrorCode::AdDisplayFailed:
      return "AdDisplayFailed";
  }
  return "Unspecified";
}
