// Windows GUI entry: the same start-up as on every platform; the arguments are unused.
#include <windows.h>

#include "app/Entry.h"
#include "platform/GLViewImpl.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    UNREFERENCED_PARAMETER(hInstance);
    UNREFERENCED_PARAMETER(hPrevInstance);
    UNREFERENCED_PARAMETER(lpCmdLine);
    UNREFERENCED_PARAMETER(nCmdShow);
    return runSprindle(&cocos2d::GLViewImpl::createWithRect);
}
