/*
 * Maps each Ease value to a name and a tweeny curve through one constant table. Evaluate and Name
 * index the table by the enum value, and FromName searches it and turns the row number back into
 * an enum value. Lookup ignores case and separators because both sides are normalised before they
 * are compared.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cctype>
#include <string>

#include <tweeny/easing.h>

namespace engine {
namespace {

using E = tweeny::easing;

// One row of the table. A row's position must equal its enum value, so a new curve goes at the
// same place in both lists.
struct CurveInfo {
    std::string_view name;
    float (*run)(float);
};

template <class Curve>
float Run(float t) {
    // Running from 0 to 1 makes the curve's result the eased fraction itself, which a tween can
    // scale to its own range.
    return Curve::run(t, 0.0f, 1.0f);
}

// Indexed by Ease; the static_assert below keeps the table in step with the enum.
constexpr std::array<CurveInfo, Easing::kCount> kCurves{{
    {"linear", Run<E::linearEasing>},
    {"inQuad", Run<E::quadraticInEasing>},
    {"outQuad", Run<E::quadraticOutEasing>},
    {"inOutQuad", Run<E::quadraticInOutEasing>},
    {"inCubic", Run<E::cubicInEasing>},
    {"outCubic", Run<E::cubicOutEasing>},
    {"inOutCubic", Run<E::cubicInOutEasing>},
    {"inQuart", Run<E::quarticInEasing>},
    {"outQuart", Run<E::quarticOutEasing>},
    {"inOutQuart", Run<E::quarticInOutEasing>},
    {"inQuint", Run<E::quinticInEasing>},
    {"outQuint", Run<E::quinticOutEasing>},
    {"inOutQuint", Run<E::quinticInOutEasing>},
    {"inSine", Run<E::sinusoidalInEasing>},
    {"outSine", Run<E::sinusoidalOutEasing>},
    {"inOutSine", Run<E::sinusoidalInOutEasing>},
    {"inExpo", Run<E::exponentialInEasing>},
    {"outExpo", Run<E::exponentialOutEasing>},
    {"inOutExpo", Run<E::exponentialInOutEasing>},
    {"inCirc", Run<E::circularInEasing>},
    {"outCirc", Run<E::circularOutEasing>},
    {"inOutCirc", Run<E::circularInOutEasing>},
    {"inBack", Run<E::backInEasing>},
    {"outBack", Run<E::backOutEasing>},
    {"inOutBack", Run<E::backInOutEasing>},
    {"inElastic", Run<E::elasticInEasing>},
    {"outElastic", Run<E::elasticOutEasing>},
    {"inOutElastic", Run<E::elasticInOutEasing>},
    {"inBounce", Run<E::bounceInEasing>},
    {"outBounce", Run<E::bounceOutEasing>},
    {"inOutBounce", Run<E::bounceInOutEasing>},
}};
static_assert(kCurves.size() == static_cast<size_t>(Ease::InOutBounce) + 1);

// Lower case with the word separators removed, so every accepted spelling compares equal.
std::string Normalise(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // The cast to unsigned char is required: std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

// The first test is written as a negation so that a NaN `t` also gives 0 instead of reaching a
// curve.
float Easing::Evaluate(Ease ease, float t) {
    // The exponential curves miss their endpoints by about 0.001; a tween must start exactly
    // where it is and end exactly where it was sent.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    auto index = static_cast<size_t>(ease);
    // An enum value outside the table, a negative one included since it becomes a huge size_t,
    // eases linearly; Name reports "linear" for it as well.
    if (index >= kCurves.size()) return t;
    return kCurves[index].run(t);
}

std::string_view Easing::Name(Ease ease) {
    auto index = static_cast<size_t>(ease);
    return index < kCurves.size() ? kCurves[index].name : std::string_view("linear");
}

std::optional<Ease> Easing::FromName(std::string_view name) {
    std::string key = Normalise(name);
    // "easeOutBounce" arrives as "easeoutbounce" and becomes "outbounce". The length test leaves a
    // bare "ease" whole, which matches no curve. No curve name starts with "ease", so the cut
    // cannot damage a valid one.
    if (key.size() > 4 && key.compare(0, 4, "ease") == 0) key.erase(0, 4);
    for (size_t i = 0; i < kCurves.size(); ++i)
        if (Normalise(kCurves[i].name) == key) return static_cast<Ease>(i);
    return std::nullopt;
}

}  // namespace engine
