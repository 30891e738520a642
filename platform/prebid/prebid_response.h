#pragma once
// What a header-bidding request answers: a bid on success, an error on
// failure. Each carries a "native" object, the service's own record, that the
// caller hands on to the mediation service as a local extra parameter.

#include <any>
#include <memory>
#include <string>

/// The winning bid of one request.
struct PrebidBid {
  std::string slotId;
  int width = 0;
  int height = 0;
  std::string pricePoint;
};

struct PrebidResponse {
  std::shared_ptr<const PrebidBid> bid;
  /// The bid as the native object (std::shared_ptr<const PrebidBid>).
  std::any GetNativeObject() const { return bid; }
};

/// Why a request got no bid.
struct PrebidErrorDetail {
  int code = 0;
  std::string message;
};

struct PrebidError {
  std::shared_ptr<const PrebidErrorDetail> detail;
  int GetCode() const { return detail ? detail->code : 0; }
  std::string GetMessage() const { return detail ? detail->message : std::string(); }
  /// The error as the native object (std::shared_ptr<const PrebidErrorDetail>).
  std::any GetNativeError() const { return detail; }
};
