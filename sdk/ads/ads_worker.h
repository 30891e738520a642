#pragma once
// The worker thread on which delayed ad loads resume. It runs in the same
// mode as the mediation service (Stepped in tests and headless runs), so
// its delays follow ServiceClock. Any thread may post to it.

#include "platform/services/service_thread.h"

namespace Brindlo {

ServiceThread& AdsWorker();

}  // namespace Brindlo
