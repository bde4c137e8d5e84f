/*
 * Runs once for each queued frame, when the renderer reaches its command. A failure goes into the
 * shared tally and does not stop the other frames.
 */
#include <string>

#include "2d/RenderTexture.h"
#include "base/MessageBox.h"
#include "exporter/Outcome.h"
#include "exporter/Sprindle.h"
#include "renderer/CustomCommand.h"
#include "renderer/Image.h"

using namespace cocos2d;

void Sprindle::onSaveToFile(RenderTexture* render, const std::string& imageFilePath, bool isRGBA,
                            CustomCommand* saveToFileCommand, const std::string& spriteFrameName,
                            const std::shared_ptr<sprindle::SaveTally>& tally) {
    Image* image = render->newImage(true);
    if (image) {
        std::string reason;
        // Names without ".png" are saved without alpha.
        if (!image->saveToFile(imageFilePath, !isRGBA, reason)) tally->fail(spriteFrameName, reason);
        delete image;
    } else {
        tally->fail(spriteFrameName, "its pixels could not be read back");
    }
    // Keep the tally: the command's function, which holds it, goes with the command.
    std::shared_ptr<sprindle::SaveTally> outcome = tally;
    // The path, the name and the tally reference refer to values inside the command's function, so
    // none of them may be used after this.
    delete saveToFileCommand;
    if (outcome->finishStep()) MessageBox(outcome->message().c_str(), "");
}
