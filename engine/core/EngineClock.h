#pragma once

// The engine clock: seconds on the platform's monotonic clock. Each call also keeps
// the value it returned, which start-up uses to seed the random generator.
double GetTimeSeconds();
double GetLastClockValue();
