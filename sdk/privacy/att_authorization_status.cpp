#include "sdk/privacy/att_authorization_status.h"

namespace Brindlo {

std::string_view AttAuthorizationStatusName(AttAuthorizationStatus status) {
  switch (status) {
    case AttAuthorizationStatus::NotDetermined:
      return "NotDetermined";
    case AttAuthorizationStatus::Restricted:
      return "Restricted";
    case AttAuthorizationStatus::Denied:
      return "Denied";
    case AttAuthorizationStatus::Authorized:
      return "Authorized";
  }
  return "Unknown";
}

}  // namespace Brindlo
