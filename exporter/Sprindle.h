#pragma once
// The exporter layer: holds the form, is its edit box's delegate, and converts a sheet
// into one image file per frame.
#include <memory>
#include <string>

#include "2d/Layer.h"
#include "2d/Scene.h"
#include "ui/EditBoxDelegate.h"

namespace cocos2d {
class CustomCommand;
class RenderTexture;
}  // namespace cocos2d

namespace sprindle {
class SaveTally;
}

class Sprindle : public cocos2d::Layer, public cocos2d::ui::EditBoxDelegate {
public:
    static cocos2d::Scene* createScene();
    static Sprindle* create();
    ~Sprindle() override;

    // Loads the form, puts the edit box in place of its text field and wires the button.
    bool init() override;

    // Queues one save step per frame of the sheet; the frames are written in the next
    // render pass, into `savePath` (which ends in "/"). Each call ends in exactly one
    // message box: from its last save step, or from here when none was queued.
    void ExportSheet(std::string plistPath, std::string savePath);

    // The deferred save step of one frame: reads the target back, writes the file, counts
    // a failure in the conversion's tally, deletes its own command; the conversion's last
    // step to run shows how the conversion ended.
    void onSaveToFile(cocos2d::RenderTexture* render, const std::string& imageFilePath, bool isRGBA,
                      cocos2d::CustomCommand* saveToFileCommand, const std::string& spriteFrameName,
                      const std::shared_ptr<sprindle::SaveTally>& tally);

    void editBoxReturn(cocos2d::ui::EditBox* editBox) override;

protected:
    Sprindle();
};
