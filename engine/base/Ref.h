#pragma once
// Reference-counted base of engine objects; autorelease hands the creation
// reference to the current autorelease pool, which gives it up after the frame.

namespace cocos2d {

class Ref {
public:
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref();

private:
    unsigned int _referenceCount;
};

}  // namespace cocos2d
