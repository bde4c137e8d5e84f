/*
 * Runs the engine's loop while the delegate lives, destroying it before returning.
 */
#include "app/Entry.h"

int runSprindle(const WindowOpener& openWindow) {
    int result;
    {
        AppDelegate app(openWindow);
        result = cocos2d::Application::getInstance()->run();
    }
    return result;
}
