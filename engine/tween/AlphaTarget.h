// Something with an opacity that a tween can fade: a panel group, a sprite or text colour, a
// renderer's material colour. Implement it on the component that owns the value; the tween keeps a
// Ref to that component and ends quietly once it is destroyed.
#pragma once

namespace engine {

class AlphaTarget {
public:
    virtual float GetAlpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;  // [0, 1]

protected:
    ~AlphaTarget() = default;
};

}  // namespace engine
