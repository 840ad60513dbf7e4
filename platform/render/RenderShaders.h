#pragma once
// GLSL 330 core sources of the renderer's programs. Lighting runs in linear light: sRGB colours are
// linearised on input and encoded again on output, so shading falls off the way painters expect.

namespace dn::shaders {

inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec3 aOutward;

uniform mat4 uViewProjection;
uniform int uOutline;
uniform float uOutlineWidth;
uniform vec2 uViewport;
uniform int uCube;

out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vColor;
flat out float vTint;

// A stable per-instance shade from its position, so a wall of equal pieces does not look printed.
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1) * 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
    mat4 model = transpose(mat4(aRow0, aRow1, aRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    mat3 linear = mat3(model);
    // Cubes swell a hair so pieces packed edge to edge leave no pinholes where their corners meet.
    vec4 world = model * vec4(uCube == 1 ? aPosition * 1.004 : aPosition, 1.0);
    // The inverse transpose of rotation times scale is rotation over scale: divide by the squared scales.
    vec3 inverseScale2 = 1.0 / vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
    vNormal = linear * (aNormal * inverseScale2);
    vWorld = world.xyz;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vColor = aColor;
    vTint = 0.95 + 0.1 * Hash(model[3].xyz);
    gl_Position = uViewProjection * world;
    if (uOutline == 1) {
        // Inverted hull: push the hull out a set number of pixels on screen, so the outline is even at
        // any distance.
        vec4 clipDirection = uViewProjection * vec4(linear * (aOutward * inverseScale2), 0.0);
        vec2 pixels = clipDirection.xy * uViewport;
        float length2 = dot(pixels, pixels);
        if (length2 > 1e-12) {
            gl_Position.xy += pixels * inversesqrt(length2) * (2.0 * uOutlineWidth / uViewport) * gl_Position.w;
        }
    }
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
flat in float vTint;

uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform int uCube;
uniform int uOutline;
uniform vec4 uOutlineColor;

out vec4 oColor;

void main() {
    if (uOutline == 1) {
        oColor = uOutlineColor;
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPosition - vWorld;
    float distance = length(toEye);
    vec3 v = toEye / max(distance, 1e-4);
    vec3 base = pow(vColor.rgb, vec3(2.2)) * vTint;
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * uRim;
    vec3 color = base * (ambient + uLightColor * diffuse) + rim * uAmbientSky;
    if (uCube == 1) {
        // Darken the rim of every cube face so neighbouring pieces read apart; fade it out where a face
        // is too small on screen for the rim to show without shimmering.
        vec3 across = abs(vLocal) * 2.0 * (vec3(1.0) - abs(vLocalNormal));
        float edge = max(across.x, max(across.y, across.z));
        float shade = smoothstep(0.76, 1.0, edge) * (1.0 - smoothstep(0.08, 0.3, fwidth(edge)));
        color *= 1.0 - 0.3 * shade;
    }
    float fog = smoothstep(uFog.x, uFog.y, distance) * uFog.z;
    color = mix(color, uFogColor, fog);
    oColor = vec4(pow(color, vec3(1.0 / 2.2)), vColor.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque meshes, the sky shades only the pixels they left bare.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToLight;
uniform vec3 uSunColor;
out vec4 oColor;

void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 direction = normalize(far.xyz / far.w - uCameraPosition);
    float y = direction.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(smoothstep(0.0, 0.85, y), 0.75))
                          : mix(uHorizon, uBottom, smoothstep(0.0, 0.45, -y));
    float sun = max(dot(direction, uToLight), 0.0);
    color += uSunColor * (pow(sun, 24.0) * 0.2 + pow(sun, 600.0) * 0.8);
    // A little noise keeps the soft gradient from banding on 8-bit screens.
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    oColor = vec4(pow(color, vec3(1.0 / 2.2)) + (noise - 0.5) / 255.0, 1.0);
}
)";

inline constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vUv = aCorner * 2.0;
    vColor = aColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

inline constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;
void main() {
    float r = length(vUv);
    float alpha = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
    if (alpha < 0.004) discard;
    vec3 color = pow(vColor.rgb, vec3(2.2)) * (1.15 - 0.3 * r);
    float fog = smoothstep(uFog.x, uFog.y, length(uCameraPosition - vWorld)) * uFog.z;
    oColor = vec4(pow(mix(color, uFogColor, fog), vec3(1.0 / 2.2)), alpha);
}
)";

inline constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aExtra;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out vec2 vSize;
flat out vec4 vParams;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    vSize = aSize;
    vParams = aParams;
    vExtra = aExtra;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in vec2 vSize;
flat in vec4 vParams;
flat in vec4 vExtra;
uniform sampler2D uAtlas;
uniform int uWorld;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 oColor;

const int kGlyph = 0, kRect = 1, kShadow = 2, kCircle = 3, kRing = 4, kCoin = 5, kHand = 6, kArrow = 7,
          kStar = 8, kHeart = 9, kGear = 10;
const float kTau = 6.2831853;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}

// Isosceles triangle with its tip at the origin and its base of half width q.x at height q.y.
float Triangle(vec2 p, vec2 q) {
    p.x = abs(p.x);
    vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
    vec2 b = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
    float s = -sign(q.y);
    vec2 d = min(vec2(dot(a, a), s * (p.x * q.y - p.y * q.x)), vec2(dot(b, b), s * (p.y - q.y)));
    return -sqrt(d.x) * sign(d.y);
}

float Star(vec2 p, float r, float inner) {
    const vec2 k1 = vec2(0.809016994, -0.587785252);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float Heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

float Hand(vec2 q) {
    float palm = RoundBox(q - vec2(0.08, -0.32), vec2(0.4, 0.36), 0.2);
    float index = Segment(q, vec2(-0.14, -0.15), vec2(-0.14, 0.78)) - 0.14;
    float fingers = min(min(length(q - vec2(0.1, -0.01)), length(q - vec2(0.3, -0.04))), length(q - vec2(0.47, -0.1))) - 0.13;
    float thumb = Segment(q, vec2(-0.3, -0.42), vec2(-0.58, -0.05)) - 0.12;
    return min(min(palm, index), min(fingers, thumb));
}

float Fill(vec2 uv, int method, float amount) {
    if (amount >= 1.0) return 1.0;
    if (amount <= 0.0) return 0.0;
    if (method == 0) return clamp((amount - uv.x) * vSize.x + 0.5, 0.0, 1.0);
    if (method == 1) return clamp((amount - (1.0 - uv.y)) * vSize.y + 0.5, 0.0, 1.0);
    vec2 p = vec2(uv.x - 0.5, 0.5 - uv.y) * vSize;
    float angle = atan(p.x, p.y);
    if (angle < 0.0) angle += kTau;
    float radius = length(p);
    return clamp(radius * (amount * kTau - angle) + 0.5, 0.0, 1.0) * clamp(radius * angle + 0.5, 0.0, 1.0);
}

void main() {
    int shape = int(vParams.x + 0.5);
    vec4 color = vColor;
    float coverage;
    if (shape == kGlyph) {
        coverage = texture(uAtlas, vUv).r;
    } else if (shape == kRect || shape == kShadow) {
        vec2 p = (vUv - 0.5) * vSize;
        float blur = vExtra.x;
        float d = RoundBox(p, vSize * 0.5 - blur, vParams.y);
        coverage = shape == kShadow ? 1.0 - smoothstep(-blur, blur, d) : clamp(0.5 - d, 0.0, 1.0);
    } else {
        // Sprites live in a square of the shorter side, y up, -1..1 across.
        float side = min(vSize.x, vSize.y);
        vec2 q = (vUv - 0.5) * vSize / (0.5 * side) * vec2(1.0, -1.0);
        float pixel = 2.0 / side;
        float d;
        float outline = 0.0;
        vec3 shade = vec3(1.0);
        if (shape == kCircle) {
            d = length(q) - 1.0;
        } else if (shape == kRing) {
            d = abs(length(q) - 0.8) - 0.2;
        } else if (shape == kCoin) {
            float r = length(q);
            d = r - 1.0;
            float rim = smoothstep(0.76 - pixel, 0.76, r);
            float groove = 1.0 - smoothstep(0.0, pixel * 1.5, abs(r - 0.76) - 0.035);
            float sheen = smoothstep(0.25, 0.0, abs(q.x + q.y * 0.6 + 0.25)) * (1.0 - rim) * 0.25;
            shade = vec3(mix(1.05 + 0.12 * q.y, 0.82, rim) * (1.0 - 0.25 * groove) + sheen);
        } else if (shape == kHand) {
            d = Hand(q);
            outline = 0.075;
        } else if (shape == kArrow) {
            d = min(Triangle(vec2(q.x, 0.95 - q.y), vec2(0.62, 0.8)), RoundBox(q - vec2(0.0, -0.3), vec2(0.24, 0.6), 0.06));
        } else if (shape == kStar) {
            d = Star(q + vec2(0.0, 0.08), 1.0, 0.45);
        } else if (shape == kHeart) {
            d = Heart(q * 0.62 + vec2(0.0, 0.5)) / 0.62;
        } else {
            float angle = atan(q.y, q.x);
            float teeth = clamp(cos(angle * 8.0) * 2.5, -1.0, 1.0);
            d = max(length(q) - (0.8 + 0.14 * teeth), 0.34 - length(q));
        }
        coverage = clamp(0.5 - d / pixel, 0.0, 1.0);
        if (outline > 0.0) shade *= mix(1.0, 0.3, clamp((d + outline) / pixel + 0.5, 0.0, 1.0));
        color.rgb *= shade;
    }
    if (shape != kGlyph && shape != kShadow) coverage *= Fill(vUv, int(vParams.z + 0.5), vParams.w);
    color.a *= coverage;
    if (color.a < 0.002) discard;
    if (uWorld == 1) {
        float fog = smoothstep(uFog.x, uFog.y, length(uCameraPosition - vWorld)) * uFog.z;
        color.rgb = pow(mix(pow(color.rgb, vec3(2.2)), uFogColor, fog), vec3(1.0 / 2.2));
    }
    oColor = color;
}
)";

}  // namespace dn::shaders
