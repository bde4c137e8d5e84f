#pragma once
// The placeholder colour of text fields and edit boxes until they are given one: the form's
// own slate grey, which keeps 4.5:1 contrast on a white box.
#include "base/Types.h"

namespace cocos2d {
namespace ui {

inline const Color4B kPlaceholderGrey(104, 110, 120, 255);

}  // namespace ui
}  // namespace cocos2d
