#pragma once

#include <cstdint>

// What the last asteroid flight did, kept for the whole run and never saved: the flight
// writes these, the hangar opens its report by the outcome and the report pays by the
// counts.
enum FlightOutcomeValue : int32_t {
    kFlightNone = 0,
    kFlightFlying = 2,
    kFlightOutOfFuel = 3,
    kFlightShieldsGone = 4,
};

int32_t FlightOutcome();
void SetFlightOutcome(int32_t outcome);

// Pieces of junk collected in the current (or last) flight.
int32_t FlightCollected();
void SetFlightCollected(int32_t count);

// Asteroids and sealed junk shot since the program started or the last flight tutorial.
int32_t FlightDestroyed();
void SetFlightDestroyed(int32_t count);
