/*
 * Passes the engine's real time to Advance, which runs due stepped tasks.
 */
#include "platform/services/service_clock_system.h"

#include "platform/services/service_clock.h"

void ServiceClockSystem::BeforeUpdate() {
  ServiceClock::Advance(Time::RealtimeSinceStartup());
}
