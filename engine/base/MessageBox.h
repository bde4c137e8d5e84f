#pragma once
// A message for the user: always logged; in a window, also a modal panel with an OK
// button. Each message is recorded, so tests can see what was shown.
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

// Takes the place of the in-window panel while set (an empty function restores it).
using MessagePresenter = std::function<void(const std::string& message, const std::string& title)>;
void setMessagePresenter(MessagePresenter presenter);

}  // namespace cocos2d
