// Windows GUI entry: the same four steps as on every platform; the arguments are unused.
#include <windows.h>

#include "app/AppDelegate.h"

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    UNREFERENCED_PARAMETER(hInstance);
    UNREFERENCED_PARAMETER(hPrevInstance);
    UNREFERENCED_PARAMETER(lpCmdLine);
    UNREFERENCED_PARAMETER(nCmdShow);

    int result;
    {
        AppDelegate app;
        result = cocos2d::Application::getInstance()->run();
    }
    return result;
}
