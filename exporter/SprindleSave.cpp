#include <string>

#include "2d/RenderTexture.h"
#include "base/Log.h"
#include "base/MessageBox.h"
#include "exporter/SaveTally.h"
#include "exporter/Sprindle.h"
#include "renderer/CustomCommand.h"
#include "renderer/Image.h"

using namespace cocos2d;

void Sprindle::onSaveToFile(RenderTexture* render, const std::string& imageFilePath, bool isRGBA,
                            CustomCommand* saveToFileCommand, bool isEnd,
                            const std::shared_ptr<sprindle::SaveTally>& tally) {
    Image* image = render->newImage(true);
    if (image) {
        if (!image->saveToFile(imageFilePath, !isRGBA)) {
            log("Sprindle: could not save %s", imageFilePath.c_str());
            ++tally->failed;
        }
        delete image;
    } else {
        log("Sprindle: could not read back %s", imageFilePath.c_str());
        ++tally->failed;
    }
    // Keep the tally: the command's function, which holds it, goes with the command.
    std::shared_ptr<sprindle::SaveTally> outcome = tally;
    delete saveToFileCommand;

    if (!isEnd) return;
    if (outcome->failed == 0) {
        MessageBox("Success!", "");
    } else {
        std::string message = std::to_string(outcome->failed) + " of " + std::to_string(outcome->queued) +
                              (outcome->queued == 1 ? " frame" : " frames") +
                              " could not be saved; see the log.";
        MessageBox(message.c_str(), "");
    }
}
