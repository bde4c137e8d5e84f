#pragma once
// Objects whose creation reference waits to be released at the end of a frame.
#include <memory>
#include <vector>

namespace cocos2d {

class Ref;

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object added so far, including those added while clearing.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    AutoreleasePool* getCurrentPool() { return &_pool; }

private:
    AutoreleasePool _pool;
};

}  // namespace cocos2d
