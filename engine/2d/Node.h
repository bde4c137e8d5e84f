#pragma once
// The scene-graph node: a transform, a content size, children kept in local z-order
// (stable among equal orders), and the visit that records drawing for the renderer.
#include <cstdint>
#include <string>
#include <vector>

#include "base/AffineTransform.h"
#include "base/Ref.h"
#include "base/Types.h"

namespace cocos2d {

class Renderer;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual std::string getDescription() const;

    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder) { _globalZOrder = globalZOrder; }
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float scale) { setScaleX(scale); setScaleY(scale); }
    virtual void setScaleX(float s) { _scaleX = s; }
    virtual void setScaleY(float s) { _scaleY = s; }
    virtual float getScaleX() const { return _scaleX; }
    virtual float getScaleY() const { return _scaleY; }
    // Clockwise, in degrees.
    virtual void setRotation(float degrees) { _rotation = degrees; }
    virtual float getRotation() const { return _rotation; }
    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    virtual void setColor(const Color3B& color) { _color = color; }
    virtual const Color3B& getColor() const { return _color; }
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    virtual uint8_t getOpacity() const { return _opacity; }

    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByName(const std::string& name) const;
    virtual const std::vector<Node*>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    virtual void removeChild(Node* child);
    virtual void removeAllChildren();
    virtual void removeFromParent();
    virtual Node* getParent() const { return _parent; }
    // Only for containers that hold children outside the ordinary list.
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }

    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return _running; }

    // Transform from this node's space to its parent's.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Rect getBoundingBox() const;

    // Records this node and its children for the director's renderer, from the identity.
    void visit();
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t flags);
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags);

    virtual bool init();

    // Appends this node and its visible descendants in drawing order (back to front).
    virtual void collectDrawOrder(std::vector<const Node*>& out) const;

protected:
    Node();
    void insertChild(Node* child, int localZOrder);
    static void sortChildren(std::vector<Node*>& list);
    static std::vector<Node*> sortedCopy(const std::vector<Node*>& list);
    // Visits `list` around this node's own drawing: negative z first, then draw, then the rest.
    void visitChildren(std::vector<Node*>& list, Renderer* renderer, const AffineTransform& t,
                       uint32_t flags, bool drawSelf);
    // The drawing order around a node of a sorted child list: `child` for those of negative z,
    // then `self`, then `child` for the rest.
    template <typename Child, typename Self>
    static void inDrawOrder(const std::vector<Node*>& sorted, Child&& child, Self&& self) {
        size_t i = 0;
        for (; i < sorted.size() && sorted[i]->_localZOrder < 0; ++i) child(sorted[i]);
        self();
        for (; i < sorted.size(); ++i) child(sorted[i]);
    }

    int _localZOrder = 0;
    float _globalZOrder = 0.f;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.f, _scaleY = 1.f, _rotation = 0.f;
    bool _visible = true;
    bool _running = false;
    Color3B _color;
    uint8_t _opacity = 255;
    std::string _name;
    int _tag = -1;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _reorderDirty = false;
    unsigned long long _orderOfArrival = 0;
};

}  // namespace cocos2d
