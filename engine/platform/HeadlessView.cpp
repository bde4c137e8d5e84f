/*
 * Creates a view without a display and ends its loop on request or after a set number of close
 * checks.
 */
#include "platform/HeadlessView.h"

namespace cocos2d {

HeadlessView* HeadlessView::create(const Size& frameSize, const std::string& name) {
    auto* view = new HeadlessView();
    view->_viewName = name;
    view->setFrameSize(frameSize.width, frameSize.height);
    view->autorelease();
    return view;
}

bool HeadlessView::windowShouldClose() {
    if (_closed) return true;
    // With a limit of 3, three calls return false and the fourth returns true.
    if (_closeAfter && _polled >= _closeAfter) return true;
    ++_polled;
    return false;
}

}  // namespace cocos2d
