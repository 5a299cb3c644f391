// Post-processing: one full-screen pass over the 3-D image before the UI is drawn on top. The
// scene is drawn into a half-float target, so lit colours above 1 keep their detail until the pass
// maps them back into the window's range:
//   1. exposure, then a filmic tone curve (ACES, Narkowicz's fit): highlights roll off instead of
//      clipping, mid-tones gain a little contrast;
//   2. saturation around the luminance;
//   3. a vignette that darkens the corners toward `vignette` of full brightness.
// The UI is never post-processed. Off by default (the settings screen turns it on).
// Cost on the GL backend: one extra colour target of RGBA16F at window size (8 bytes a pixel;
// about 7 MB at 1280 x 720; a multisampled target is half float too, so 4x anti-aliasing grows
// by another 15 MB) and one full-screen triangle a frame. Headless nothing is drawn, but
// the switch and its parameters are kept and reported the same way.
#pragma once

namespace engine {

struct PostProcessProfile {
    float exposure = 0.85f;       // multiplies the scene colour before the curve [> 0]
    float saturation = 1.12f;     // 1 keeps colours, 0 is grey [>= 0]
    float vignette = 0.45f;       // darkening at the far corners, 0 none .. 1 black [0..1]
    float vignetteStart = 0.35f;  // distance from the centre where it begins (0.5 = side edge)
};

class PostProcessing {
public:
    static bool Enabled() { return enabled_; }
    // Takes effect with the next frame drawn.
    static void SetEnabled(bool on) { enabled_ = on; }
    static PostProcessProfile& Profile() { return profile_; }
    // Off, with the default profile (tests, a fresh process).
    static void Reset() {
        enabled_ = false;
        profile_ = PostProcessProfile{};
    }

private:
    static inline bool enabled_ = false;
    static inline PostProcessProfile profile_{};
};

}  // namespace engine
