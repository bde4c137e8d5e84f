#include "app/Entry.h"

#include "app/AppDelegate.h"

int runSprindle() {
    int result;
    {
        AppDelegate app;
        result = cocos2d::Application::getInstance()->run();
    }
    return result;
}
