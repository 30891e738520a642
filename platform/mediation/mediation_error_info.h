#pragma once
// Why a load or a show failed: passed to the load-failed and display-failed
// callbacks.

#include <string>
#include <string_view>

enum class MediationErrorCode {
  Unspecified = -1,
  NoFill = 204,
  AdLoadFailed = -5001,
  NetworkError = -1000,
  NetworkTimeout = -1001,
  NoNetwork = -1009,
  FullscreenAdAlreadyShowing = -23,
  FullscreenAdNotReady = -24,
  AdDisplayFailed = -4205,
};

/// The code's name ("NoFill", "NetworkTimeout", ...).
std::string_view ErrorCodeName(MediationErrorCode code);

struct MediationErrorInfo {
  MediationErrorCode code = MediationErrorCode::Unspecified;
  std::string message;
};
