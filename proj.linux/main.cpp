/*
 * Hands runSprindle the function that opens a window and returns its result as the exit code.
 */
#include "app/Entry.h"
#include "platform/GLViewImpl.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return runSprindle(&cocos2d::GLViewImpl::createWithRect);
}
