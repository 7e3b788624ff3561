/*
 * Keeps the flight's outcome and two counts in process-wide variables that start at kFlightNone
 * and 0; each value stays until its setter replaces it.
 */
#include "shell/scenes/FlightResults.h"

namespace {
int32_t g_flightOutcome = kFlightNone;
int32_t g_flightCollected = 0;
int32_t g_flightDestroyed = 0;
}

int32_t FlightOutcome() { return g_flightOutcome; }
void SetFlightOutcome(int32_t outcome) { g_flightOutcome = outcome; }
int32_t FlightCollected() { return g_flightCollected; }
void SetFlightCollected(int32_t count) { g_flightCollected = count; }
int32_t FlightDestroyed() { return g_flightDestroyed; }
void SetFlightDestroyed(int32_t count) { g_flightDestroyed = count; }
