// Easing curves for tweens, by name. The curves are tweeny's (Robert Penner's equations); this
// header only gives them names the game and its data files can use. Every curve maps 0 to 0 and
// 1 to 1 exactly; back and elastic curves overshoot in between, bounce curves touch 1 several
// times. Cost: a few float operations per evaluation.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve new tweens get unless told otherwise: a gentle ease-out.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace Easing {
// The eased fraction for an elapsed fraction `t` (clamped to 0..1).
float Evaluate(Ease ease, float t);
// "linear", "outQuad", "inOutBack", ...
std::string_view Name(Ease ease);
// Accepts the names above in any letter case, with or without an "ease" prefix and with '-', '_'
// or spaces between words ("easeOutBounce", "out-bounce", "OutBounce"). Unknown names give
// nothing; the caller says what it was reading.
std::optional<Ease> FromName(std::string_view name);
// Every curve, in declaration order (tests, tools).
inline constexpr int kCount = static_cast<int>(Ease::InOutBounce) + 1;
}  // namespace Easing

}  // namespace engine
