#pragma once
// What one press of Convert tells the user at its end: the tally that its conversion and
// save steps share, and the sentences for a conversion that could not start.
#include <string>

namespace sprindle {

// The frames a conversion means to write (names with ".png" or ".jpg"), those that could
// not be written with the first one's reason, and the save steps still to run.
class SaveTally {
public:
    void expect() { ++_frames; }
    // The first failure recorded is the one the message names.
    void fail(const std::string& name, const std::string& reason);
    void queue() { ++_pending; }
    // Called by each queued save step once; true for the step that finishes the conversion.
    bool finishStep() { return --_pending == 0; }
    bool hasPending() const { return _pending > 0; }

    // "Success!" when every expected frame was written, else how many were not.
    std::string message() const;

private:
    int _frames = 0;
    int _failed = 0;
    int _pending = 0;
    std::string _firstName, _firstReason;
};

// One sentence each, the paths written as given (control characters escaped).
std::string noSheetMessage(const std::string& sheetPath);
std::string unreadableSheetMessage(const std::string& sheetPath);
std::string textureNotLoadedMessage(const std::string& texturePath);
std::string noFramesMessage(const std::string& sheetPath);

}  // namespace sprindle
