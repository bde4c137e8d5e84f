#pragma once
// The body of the program's entry function on every platform: one delegate, the
// engine's loop, and the loop's result as the exit code.
#include "app/AppDelegate.h"

int runSprindle(const WindowOpener& openWindow);
