#pragma once
// Holds a reference for a scope, so an object survives a callback that drops the last
// other reference to it.
#include "base/Ref.h"

namespace cocos2d {
namespace ui {

class KeepAlive {
public:
    explicit KeepAlive(Ref* ref) : _ref(ref) { _ref->retain(); }
    ~KeepAlive() { _ref->release(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Ref* _ref;
};

}  // namespace ui
}  // namespace cocos2d
