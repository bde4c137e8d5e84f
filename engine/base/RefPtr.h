#pragma once
// A pointer that holds one reference to an engine object for as long as it points at it:
// replacing or dropping what it holds is one assignment, and the object it held is released.
#include <utility>

namespace cocos2d {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) { reset(object); }
    RefPtr(const RefPtr& other) { reset(other._object); }
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) {
        reset(other._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(_object, std::exchange(other._object, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    // Retains the new object before the old one goes: holding the same object again is safe,
    // and whatever the old one's release runs sees the new one held.
    void reset(T* object = nullptr) {
        if (object) object->retain();
        T* old = std::exchange(_object, object);
        if (old) old->release();
    }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }

private:
    T* _object = nullptr;
};

}  // namespace cocos2d
