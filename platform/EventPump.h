#pragma once

namespace platform {

// Receives what the system tells the program between frames. Later input (keys, the
// mouse, focus) arrives through further operations of this interface.
class InputSink {
public:
    virtual ~InputSink() = default;
    // The user asked to close the window; the receiver decides, and calls PostQuit()
    // when the program should end.
    virtual void OnCloseRequest() {}
};

// Hands every waiting system event to the sink. Answers false when the program has
// been asked to quit (PostQuit, SIGINT or SIGTERM); the request is consumed.
bool PumpEvents(InputSink& sink);

// Asks the program to quit at the next PumpEvents. Safe from any thread.
void PostQuit();

// SIGINT and SIGTERM become a quit request instead of killing the process.
void InstallQuitSignals();

// Waits until the current clock reaches the deadline or a system event arrives. With a
// clock that only moves when told to (tests), it moves that clock to the deadline.
void WaitForEvents(double deadline);

} // namespace platform
