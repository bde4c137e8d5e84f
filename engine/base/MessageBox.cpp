#include "base/MessageBox.h"

#include <utility>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/GLView.h"
#include "ui/MessagePanel.h"

namespace cocos2d {
namespace {
std::vector<ShownMessage>& shown() {
    static std::vector<ShownMessage> list;
    return list;
}
MessagePresenter& presenter() {
    static MessagePresenter p;
    return p;
}
}  // namespace

void setMessagePresenter(MessagePresenter p) { presenter() = std::move(p); }

void MessageBox(const char* message, const char* title) {
    std::string msg = message ? message : "";
    std::string ttl = title ? title : "";
    log("MessageBox: %s%s%s", ttl.c_str(), ttl.empty() ? "" : ": ", msg.c_str());
    shown().push_back({msg, ttl});
    if (presenter()) {
        presenter()(msg, ttl);
        return;
    }
    // Only a real window can show a panel; elsewhere the log line and the record are all.
    GLView* view = Director::getInstance()->getOpenGLView();
    if (view && view->isInteractive()) ui::MessagePanel::present(msg, ttl);
}

const std::vector<ShownMessage>& getShownMessages() { return shown(); }

void clearShownMessages() { shown().clear(); }

}  // namespace cocos2d
