#pragma once
// The exporter as the benchmarks drive it: on a headless view, with its log silenced and
// its form found in `resourceDir`.
#include <string>

#include "base/Director.h"
#include "base/Log.h"
#include "exporter/Sprindle.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessView.h"

namespace bench {

// The exporter's layer, retained for the caller to release; null when it cannot start.
inline Sprindle* startHeadlessExporter(const std::string& resourceDir) {
    cocos2d::setLogSink([](const std::string&) {});
    cocos2d::FileUtils::getInstance()->setSearchPaths({"", resourceDir});
    cocos2d::HeadlessView* view = cocos2d::HeadlessView::create(cocos2d::Size(480, 320));
    cocos2d::Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(480, 320, cocos2d::ResolutionPolicy::NO_BORDER);
    Sprindle* layer = Sprindle::create();
    if (layer) layer->retain();
    return layer;
}

}  // namespace bench
