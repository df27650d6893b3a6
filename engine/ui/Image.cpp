/*
 * Turns an image's rectangle and fill settings into triangles in canvas units. Geometry fits the
 * sprite's proportions first, then emits one quad for unfilled types, a shortened quad for linear
 * fills or a fan for radial ones. Dir and Exit serve the fan: they project a sweep angle from its
 * centre onto the rectangle's edge. Nothing is cached, so each call reads the fields and the
 * rectangle afresh.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector2 Dir(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r)};
}

// Where a ray from c (inside the rectangle or on its edge) leaves it.
Vector2 Exit(const Rect& r, Vector2 c, Vector2 d) {
    // The nearest edge ahead wins. A component within 1e-7 of zero is skipped, so a ray parallel
    // to two edges is not divided by almost nothing.
    float t = 1e30f;
    if (d.x > 1e-7f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-7f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-7f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-7f) t = std::min(t, (r.y - c.y) / d.y);
    if (t > 1e29f) t = 0;
    return c + d * std::max(0.0f, t);
}

}  // namespace

std::vector<Image::Vertex> Image::Geometry() const {
    std::vector<Vertex> out;
    auto* rt = rectTransform();
    if (!rt) return out;
    Rect r = rt->CanvasRect();
    if (r.width <= 0 || r.height <= 0) return out;
    Vector2 spriteSize;
    if (sprite) {
        spriteSize = sprite->rect.size();
        // A sprite without a usable rectangle takes its proportions from the whole texture.
        if ((spriteSize.x <= 0 || spriteSize.y <= 0) && sprite->texture)
            spriteSize = {static_cast<float>(sprite->texture->width()), static_cast<float>(sprite->texture->height())};
    }
    if (preserveAspect && spriteSize.x > 0 && spriteSize.y > 0) {
        // Shrink one side about the pivot so the sprite keeps its proportions.
        const float aspect = spriteSize.x / spriteSize.y;
        // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and a pivot
        // of 0.5 moves x by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * rt->pivot.x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * rt->pivot.y;
            r.height = h;
        }
    }
    // Measured over the whole fitted rectangle, so a partial fill crops the picture instead of
    // squeezing it.
    auto uv = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
    auto quad = [&](Vector2 a, Vector2 b) {  // a lower-left, b upper-right
        Vector2 p[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
        for (int i : {0, 1, 2, 0, 2, 3}) out.push_back({p[i], uv(p[i])});
    };
    if (type != ImageType::Filled) {
        quad(r.position(), Vector2{r.xMax(), r.yMax()});
        return out;
    }
    // NaN would pass through clamp, so any non-finite amount becomes 0 and draws nothing.
    const float amount = std::clamp(std::isfinite(fillAmount) ? fillAmount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0) return out;
    // Wraps negatives too: -1 becomes 3. The linear fills use only its parity.
    const int origin = ((fillOrigin % 4) + 4) % 4;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * amount;
        if (origin % 2 == 0) quad(r.position(), {r.x + w, r.y + r.height});
        else quad({r.x + r.width - w, r.y}, Vector2{r.xMax(), r.yMax()});
        return out;
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * amount;
        if (origin % 2 == 0) quad(r.position(), {r.x + r.width, r.y + h});
        else quad({r.x, r.y + r.height - h}, Vector2{r.xMax(), r.yMax()});
        return out;
    }

    // Radial: a fan from the centre (a corner, an edge's middle or the middle) sweeping
    // from the origin; corners of the rectangle inside the sweep become fan vertices so
    // the shape follows the edges exactly.
    float sweep = 360, start = 0;
    Vector2 c = r.center();
    if (fillMethod == FillMethod::Radial90) {
        sweep = 90;
        const Vector2 corners[4] = {r.position(), {r.x, r.y + r.height}, Vector2{r.xMax(), r.yMax()}, {r.x + r.width, r.y}};
        c = corners[origin];
        // Both directions cover the same quarter: from the bottom-left corner, clockwise runs 90
        // down to 0 degrees and counter-clockwise 0 up to 90.
        start = fillClockwise ? 90.0f - 90.0f * origin : -90.0f * origin;
    } else if (fillMethod == FillMethod::Radial180) {
        sweep = 180;
        const Vector2 mids[4] = {{c.x, r.y}, {r.x, c.y}, {c.x, r.y + r.height}, {r.x + r.width, c.y}};
        c = mids[origin];
        start = fillClockwise ? 180.0f - 90.0f * origin : -90.0f * origin;
    } else {
        // Origin 0 starts straight down at -90 degrees, origin 1 to the left at -180, whichever
        // way the sweep turns.
        start = -90.0f - 90.0f * origin;
    }
    const float sign = fillClockwise ? -1.0f : 1.0f;
    const float filled = sweep * amount;

    std::vector<float> cuts{0};  // offsets along the sweep, in degrees
    for (Vector2 k : {r.position(), Vector2{r.x, r.y + r.height}, Vector2{r.xMax(), r.yMax()}, Vector2{r.x + r.width, r.y}}) {
        Vector2 d = k - c;
        // The corner serving as the fan's centre has no direction from it.
        if (d.magnitude() < 1e-5f) continue;
        float ang = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // Adding 720 keeps the fmod argument positive. In a square filled clockwise from the
        // bottom, the bottom-left corner lies at -135 degrees, giving (-135 + 90) * -1 = 45.
        float off = std::fmod((ang - start) * sign + 720.0f, 360.0f);
        // Corners at either end of the sweep would only add empty triangles.
        if (off > 1e-3f && off < filled - 1e-3f) cuts.push_back(off);
    }
    cuts.push_back(filled);
    std::sort(cuts.begin(), cuts.end());
    // A square half filled by Radial360 has cuts 0, 45, 135 and 180, so three triangles.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        Vector2 a = Exit(r, c, Dir(start + sign * cuts[i]));
        Vector2 b = Exit(r, c, Dir(start + sign * cuts[i + 1]));
        out.push_back({c, uv(c)});
        out.push_back({a, uv(a)});
        out.push_back({b, uv(b)});
    }
    return out;
}

void Image::Describe(Schema<Image>& s) {
    s.inherit<Graphic>()
        .field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect);
}

void RawImage::Describe(Schema<RawImage>& s) { s.inherit<Graphic>().field("texture", &RawImage::texture); }

ENGINE_REGISTER(Image);
ENGINE_REGISTER(RawImage);

}  // namespace engine
