#pragma once
// A message for the user: always logged, and shown by the presenter the application
// installs (such as the in-window panel). Each message is recorded, so tests can see what was shown.
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

void MessageBox(const char* message, const char* title);

struct ShownMessage {
    std::string message;
    std::string title;
};
const std::vector<ShownMessage>& getShownMessages();
void clearShownMessages();

// Shows each message while set; an empty function leaves messages logged and recorded only.
using MessagePresenter = std::function<void(const std::string& message, const std::string& title)>;
void setMessagePresenter(MessagePresenter presenter);

}  // namespace cocos2d
