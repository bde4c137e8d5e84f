/*
 * Logs each message, adds it to a process-wide list and passes it to the presenter if one is set.
 */
#include "base/MessageBox.h"

#include <utility>

#include "base/Log.h"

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
    // Null counts as empty, and an empty title also drops the colon from the log line.
    std::string msg = message ? message : "";
    std::string ttl = title ? title : "";
    log("MessageBox: %s%s%s", ttl.c_str(), ttl.empty() ? "" : ": ", msg.c_str());
    // Recorded first, so a presenter that reads the list finds its message there.
    shown().push_back({msg, ttl});
    if (presenter()) presenter()(msg, ttl);
}

const std::vector<ShownMessage>& getShownMessages() { return shown(); }

void clearShownMessages() { shown().clear(); }

}  // namespace cocos2d
