#pragma once
// What a layout container would ask of a child. Widgets here are placed by position alone,
// so none carries a parameter.

namespace cocos2d {
namespace ui {

class LayoutParameter;

class LayoutParameterProtocol {
public:
    virtual ~LayoutParameterProtocol() = default;
    // Null when the widget has no parameter.
    virtual LayoutParameter* getLayoutParameter() const = 0;
};

}  // namespace ui
}  // namespace cocos2d
