/*
 * Words the end of a conversion from a running tally or from a path. Names, reasons and paths stay
 * raw until a sentence is built, and are escaped there so that a control character cannot break up
 * the text.
 */
#include "exporter/Outcome.h"

#include "base/Log.h"

namespace sprindle {

using cocos2d::escapeControlCharacters;

void SaveTally::fail(const std::string& name, const std::string& reason) {
    if (_failed == 0) {
        _firstName = name;
        _firstReason = reason;
    }
    ++_failed;
}

std::string SaveTally::message() const {
    // A conversion that expected no frames also ends here, as when every name has another ending.
    if (_failed == 0) return "Success!";
    // The plural follows the total, not the failures: "1 of 3 frames", "1 of 1 frame".
    return std::to_string(_failed) + " of " + std::to_string(_frames) + (_frames == 1 ? " frame" : " frames") +
           " could not be saved (first: " + escapeControlCharacters(_firstName) + ": " +
           escapeControlCharacters(_firstReason) + ").";
}

std::string noSheetMessage(const std::string& sheetPath) {
    return "No sheet at " + escapeControlCharacters(sheetPath) + ".";
}

std::string unreadableSheetMessage(const std::string& sheetPath) {
    return "The sheet " + escapeControlCharacters(sheetPath) + " cannot be read.";
}

std::string textureNotLoadedMessage(const std::string& texturePath) {
    return "The texture " + escapeControlCharacters(texturePath) + " cannot be loaded.";
}

std::string noFramesMessage(const std::string& sheetPath) {
    return "The sheet " + escapeControlCharacters(sheetPath) + " lists no frames.";
}

}  // namespace sprindle
