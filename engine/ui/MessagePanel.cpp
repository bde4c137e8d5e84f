#include "ui/MessagePanel.h"

#include <algorithm>
#include <cmath>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "platform/GLView.h"
#include "ui/Button.h"

namespace cocos2d {
namespace ui {
namespace {

constexpr float kPadding = 16.f;
constexpr float kGap = 12.f;
constexpr float kMargin = 20.f;
constexpr float kMinTextWidth = 200.f;
const Size kButtonSize(80.f, 28.f);
constexpr float kBorderWidth = 1.f;
constexpr float kTitleFontSize = 18.f;
constexpr float kMessageFontSize = 15.f;
// The scene dimmed behind a dark box with a light border.
const Color4B kBackdropColour(0, 0, 0, 150);
const Color4B kBorderColour(150, 150, 160, 255);
const Color4B kBoxColour(44, 46, 52, 255);
// Without a view there is no window to fill; a panel still has a size to lay out in.
const Size kFallbackWindow(480.f, 320.f);

}  // namespace

void MessagePanel::present(const std::string& message, const std::string& title) {
    // Only a real window can show a panel; elsewhere the log line and the record are all.
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !view->isInteractive()) return;
    if (MessagePanel* shown = getShown()) {
        shown->enqueue(message, title);
        return;
    }
    Director::getInstance()->setNotificationNode(create(message, title));
}

MessagePanel* MessagePanel::getShown() {
    return dynamic_cast<MessagePanel*>(Director::getInstance()->getNotificationNode());
}

MessagePanel* MessagePanel::create(const std::string& message, const std::string& title) {
    auto* panel = new MessagePanel();
    panel->initWithMessage(message, title);
    panel->autorelease();
    return panel;
}

MessagePanel::MessagePanel() = default;
MessagePanel::~MessagePanel() = default;

std::string MessagePanel::getDescription() const { return "<MessagePanel | title = " + _title + ">"; }

bool MessagePanel::initWithMessage(const std::string& message, const std::string& title) {
    Node::init();
    _message = message;
    _title = title;
    _backdrop = LayerColor::create(kBackdropColour, 0.f, 0.f);
    addChild(_backdrop, 0);
    _border = LayerColor::create(kBorderColour, 0.f, 0.f);
    addChild(_border, 1);
    _box = LayerColor::create(kBoxColour, 0.f, 0.f);
    addChild(_box, 2);
    _titleLabel = Label::createWithSystemFont("", "", kTitleFontSize);
    _titleLabel->setAnchorPoint(Vec2(0.5f, 1.f));
    _box->addChild(_titleLabel);
    _messageLabel = Label::createWithSystemFont("", "", kMessageFontSize);
    _messageLabel->setAnchorPoint(Vec2(0.5f, 1.f));
    _messageLabel->setHorizontalAlignment(TextHAlignment::CENTER);
    _box->addChild(_messageLabel);
    _okButton = Button::create();
    _okButton->setTitleText("OK");
    _okButton->setCustomSize(kButtonSize);
    _okButton->addClickEventListener([this](Ref*) { dismiss(); });
    _box->addChild(_okButton);

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Claims every press the OK button leaves, so nothing under the panel gets one.
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](Touch*, Event*) { return true; };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    // Front-most, it stops every key from reaching the scene or the edit box.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode key, Event* event) {
        event->stopPropagation();
        if (key == KeyCode::KEY_ENTER || key == KeyCode::KEY_KP_ENTER || key == KeyCode::KEY_ESCAPE) dismiss();
    };
    keys->onKeyReleased = [](KeyCode, Event* event) { event->stopPropagation(); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);

    layout();
    return true;
}

void MessagePanel::enqueue(const std::string& message, const std::string& title) {
    _pending.push_back({message, title});
}

void MessagePanel::dismiss() {
    if (!_pending.empty()) {
        _message = _pending.front().message;
        _title = _pending.front().title;
        _pending.pop_front();
        layout();
        return;
    }
    Director* director = Director::getInstance();
    if (director->getNotificationNode() != this) return;
    // Lives to the end of the frame: the press or key that closed it is still being handled.
    retain();
    autorelease();
    director->setNotificationNode(nullptr);
}

void MessagePanel::onEnter() {
    Node::onEnter();
    // Typed text comes here and is dropped, rather than into an edit box behind the panel.
    attachWithIME();
}

void MessagePanel::onExit() {
    detachWithIME();
    Node::onExit();
}

void MessagePanel::layout() {
    Size win = Director::getInstance()->getWinSize();
    if (!(win.width > 0.f) || !(win.height > 0.f)) win = kFallbackWindow;
    setContentSize(win);
    _backdrop->setContentSize(win);

    _titleLabel->setString(_title);
    _titleLabel->setVisible(!_title.empty());
    _messageLabel->setDimensions(0.f, 0.f);
    _messageLabel->setString(_message);

    const float widest = std::max(0.f, win.width - 2 * kMargin - 2 * kPadding);
    float textWidth = std::max({_messageLabel->getContentSize().width, _titleLabel->getContentSize().width,
                                kMinTextWidth});
    textWidth = std::ceil(std::min(textWidth, widest));
    _messageLabel->setDimensions(textWidth, 0.f);
    if (_titleLabel->getContentSize().width > textWidth) _titleLabel->setDimensions(textWidth, 0.f);

    const float titleHeight = _title.empty() ? 0.f : _titleLabel->getContentSize().height + kGap;
    float messageHeight = _messageLabel->getContentSize().height;
    const float chrome = 2 * kPadding + titleHeight + kGap + kButtonSize.height;
    const float tallest = std::max(0.f, win.height - 2 * kMargin);
    if (chrome + messageHeight > tallest) {
        // Too long for the window: the message is cut, the OK button stays reachable.
        messageHeight = std::max(_messageLabel->getLineHeight(), tallest - chrome);
        _messageLabel->setDimensions(textWidth, messageHeight);
    }

    const Size box(textWidth + 2 * kPadding, chrome + messageHeight);
    const Vec2 origin(std::round((win.width - box.width) / 2), std::round((win.height - box.height) / 2));
    _box->setContentSize(box);
    _box->setPosition(origin);
    _border->setContentSize(Size(box.width + 2 * kBorderWidth, box.height + 2 * kBorderWidth));
    _border->setPosition(origin - Vec2(kBorderWidth, kBorderWidth));

    const float centre = std::round(box.width / 2);
    float top = box.height - kPadding;
    _titleLabel->setPosition(Vec2(centre, top));
    top -= titleHeight;
    _messageLabel->setPosition(Vec2(centre, top));
    _okButton->setPosition(Vec2(centre, kPadding + kButtonSize.height / 2));
}

}  // namespace ui
}  // namespace cocos2d
