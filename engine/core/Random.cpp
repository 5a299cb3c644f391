/*
 * Maps raw draws of one shared generator to ints, floats and points. Points come from rejection: a
 * point in the enclosing cube or square is redrawn until it falls inside the shape, so the number
 * of draws varies. An extra draw anywhere shifts what later calls return.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
std::mt19937& Gen() {
    static std::mt19937 gen(12345u);
    return gen;
}
// 24 random bits -> [0, 1].
float Unit() {
    return static_cast<float>(Gen()() >> 8) / static_cast<float>((1u << 24) - 1);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    Gen().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because a span such as -2000000000 to 2000000000 overflows int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(Gen()() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Unit();
}

float Random::value() {
    return Unit();
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Unit() * 2 - 1, Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = glm::length(p);
        if (m > 1e-3f) return p / m;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Unit() * 2 - 1, Unit() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
