/*
 * Passes the real time since start-up to ServiceClock::Advance on each BeforeUpdate.
 */
#include "platform/mediation/service_clock_system.h"

#include "platform/mediation/service_clock.h"

void ServiceClockSystem::BeforeUpdate() {
  ServiceClock::Advance(Time::RealtimeSinceStartup());
}
