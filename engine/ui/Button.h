#pragma once
// A push button: an image per state (normal, pressed, disabled), or without images a flat
// panel in a normal and a darker pressed colour, and a title centred on it. The pressed
// look shows while the press it took is held inside it.
#include <string>
#include <vector>

#include "renderer/TrianglesCommand.h"
#include "ui/Widget.h"

namespace cocos2d {

class Label;
class Sprite;

namespace ui {

class Button : public Widget {
public:
    static Button* create();
    // An image that cannot be loaded is logged and the button keeps the flat look for it.
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "");
    ~Button() override;

    std::string getDescription() const override;

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled);
    void loadTextureNormal(const std::string& normal);
    void loadTexturePressed(const std::string& selected);
    void loadTextureDisabled(const std::string& disabled);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const;
    Label* getTitleRenderer() const { return _title; }

    // The image's size, or the title's with a margin.
    Size getVirtualRendererSize() const override;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Button();
    bool init() override;
    void onPressStateChangedToNormal() override { updateLook(); }
    void onPressStateChangedToPressed() override { updateLook(); }
    void onPressStateChangedToDisabled() override { updateLook(); }
    void onSizeChanged() override;

private:
    enum class State { NORMAL, PRESSED, DISABLED };
    State state() const;
    // Replaces `slot` by the image of `file` ("" removes it).
    void loadImage(Sprite*& slot, const std::string& file);
    void refitContent();
    void updateLook();

    Sprite* _normalImage = nullptr;
    Sprite* _pressedImage = nullptr;
    Sprite* _disabledImage = nullptr;
    Label* _title = nullptr;
    Color3B _titleColor = Color3B::WHITE;
    TrianglesCommand _panelCommand;
};

}  // namespace ui
}  // namespace cocos2d
