/*
 * Collects references to be dropped together when the pool is cleared or destroyed.
 */
#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace cocos2d {

AutoreleasePool::AutoreleasePool() = default;

AutoreleasePool::~AutoreleasePool() { clear(); }

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        // Releasing may run destructors that add objects, so the loop walks a detached batch and
        // goes round again for the newcomers.
        batch.swap(_objects);
        for (Ref* obj : batch) obj->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

PoolManager* PoolManager::getInstance() {
    static PoolManager instance;
    return &instance;
}

}  // namespace cocos2d
