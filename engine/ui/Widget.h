#pragma once
// The base of the UI widgets: a node that takes touches while touch is enabled, highlights
// while pressed, and reports a click when the press it took is released inside it.
#include <functional>

#include "2d/ProtectedNode.h"
#include "base/RefPtr.h"
#include "ui/LayoutParameter.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Event;
class Touch;

namespace ui {

class Widget : public ProtectedNode, public LayoutParameterProtocol {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    ~Widget() override;

    std::string getDescription() const override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }

    // Sizes the widget explicitly, which stops it adapting to its renderer's size.
    virtual void setCustomSize(const Size& size);
    const Size& getCustomSize() const { return _customSize; }
    // While ignored, the content size follows the renderer (image, title) instead of the
    // custom size.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& contentSize) override;
    // The natural size of what the widget draws.
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // Whether a world point lies in the content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventCallback = callback; }

    LayoutParameter* getLayoutParameter() const override { return nullptr; }

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

protected:
    Widget();
    bool init() override;

    // Whether this widget and every ancestor are visible.
    bool isShownInTree() const;

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}

    virtual void pushDownEvent();
    virtual void moveEvent();
    // A click: the press this widget took ended inside it.
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    bool _touchEnabled = false;
    bool _enabled = true;
    bool _highlighted = false;
    bool _swallowTouches = true;
    bool _ignoreSize = false;
    Size _customSize;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

private:
    void updatePressState();

    RefPtr<EventListenerTouchOneByOne> _touchListener;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventCallback;
};

}  // namespace ui
}  // namespace cocos2d
