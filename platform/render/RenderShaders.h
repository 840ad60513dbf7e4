/*
 * Supplies the GLSL text for lit meshes, the sky, billboards, interface quads and a final stretch,
 * joined at compile time from raw strings and shared function macros. Defines cut the mesh and
 * quad sources into variants; they have to go in after the #version line, which GLSL wants first.
 * Both stages of a program need the same variant, or the outputs of one no longer match the inputs
 * of the other. OUTLINE excludes CUBE, whose lighting uses names that OUTLINE leaves undeclared.
 * Light directions must arrive with unit length, because the shaders take dot products with them
 * directly.
 */
#pragma once
// GLSL 330 core sources of the renderer's programs. Lighting runs in linear light: sRGB colours are
// linearised on input and encoded again on output, so shading falls off the way painters expect.

namespace dn::shaders {

// Gamma encoding for the framebuffer: close to pow(c, 1 / 2.2) (within 1% above a tenth, a little darker
// below), at the cost of a square root instead of a logarithm and an exponential per channel.
#define DN_GLSL_ENCODE "vec3 Encode(vec3 c) { c = max(c, vec3(0.0)); return 1.138 * sqrt(c) - 0.138 * c; }\n"

// The depth vignette: the share of light a pixel keeps, from uVignette (strength, 1 / window width, 1 /
// window height), falling off towards the corners only.
#define DN_GLSL_VIGNETTE                                        \
    "float Vignette(vec3 v) {\n"                                \
    "    vec2 p = gl_FragCoord.xy * v.yz * 2.0 - 1.0;\n"        \
    "    return 1.0 - v.x * smoothstep(0.3, 2.0, dot(p, p));\n" \
    "}\n"

// The share of light left at `world` under the contact shadow uShadow (its point and radius) with
// uShadowDepthStrength (how far down it reaches, how dark it is): darkest straight below the point, fading
// out across the radius and down the depth, nothing above it.
#define DN_GLSL_CONTACT_SHADOW                                                                          \
    "float ContactShadow(vec3 world, vec4 shadow, vec2 depthStrength) {\n"                              \
    "    if (shadow.w <= 0.0) return 1.0;\n"                                                            \
    "    float across = length(world.xz - shadow.xz) / shadow.w;\n"                                     \
    "    float below = (shadow.y - world.y) / depthStrength.x;\n"                                       \
    "    float amount = (1.0 - smoothstep(0.35, 1.0, across)) * (1.0 - smoothstep(0.4, 1.0, below)) * " \
    "step(0.0, below);\n"                                                                               \
    "    return 1.0 - depthStrength.y * amount;\n"                                                      \
    "}\n"

// Three programs from one source. CUBE: cubes, lit at their corners (a face is flat, so its light is the
// same all over; the view's rim and the fog change slowly across it), with only the darkened rim of each
// face worked out per pixel, which keeps the mine's walls of pieces cheap on any GPU. A big cube (a wall,
// the ground) spans too much of the view for its rim light to be drawn from its corners, so CUBE with PLAIN
// leaves out the rim light, the face rims and the grain, which also spares its many pixels their cost.
// Without CUBE: the round meshes, lit per pixel. OUTLINE: the inverted hull drawn in the outline colour. CUBE
// with FACES draws a batch of single cube faces laid out in the world already, lit like the cubes they belong
// to.
inline constexpr const char* kMeshVertex = R"(#version 330 core
#ifdef FACES
layout(location = 0) in vec3 aPosition;    // the corner in the world
layout(location = 1) in vec3 aNormal;      // the face's, in the world
layout(location = 2) in vec4 aCentreSize;  // the cube's centre and edge
layout(location = 3) in vec2 aUv;          // -1..1 across the face
layout(location = 5) in vec4 aColor;
layout(location = 7) in vec4 aLook;        // gloss, glow, grain
#else
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aRow0;
layout(location = 3) in vec4 aRow1;
layout(location = 4) in vec4 aRow2;
layout(location = 5) in vec4 aColor;
layout(location = 6) in vec3 aOutward;
layout(location = 7) in vec4 aLook;
#endif

uniform mat4 uViewProjection;
#ifdef OUTLINE
uniform float uOutlineWidth;
uniform vec2 uViewport;
#else
uniform vec3 uCameraPosition;
uniform vec3 uFog;
flat out float vAlpha;
#endif
#if !defined(OUTLINE) && !defined(CUBE)
out vec3 vWorld;
out vec3 vNormal;
flat out vec3 vBase;
flat out vec3 vLook;
#endif
#ifdef CUBE
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uFogColor;
uniform float uPixelsPerUnit;  // window pixels per world unit at unit depth
#ifdef PLAIN
const float kDetail = 0.0;
#else
const float kDetail = 1.0;
#endif
uniform vec3 uToFill;
uniform vec3 uFillColor;
uniform vec4 uShadow;          // the contact shadow's point and radius
uniform vec2 uShadowDepthStrength;
out vec3 vColor;
out vec2 vFace;
flat out float vEdge;
flat out vec3 vGrain;          // the speckle's strength and seed, and the facets' strength
)" DN_GLSL_ENCODE DN_GLSL_CONTACT_SHADOW R"(
#endif

// A stable per-instance shade from its position, so a wall of equal pieces does not look printed.
float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1) * 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
#ifdef FACES
    vec4 world = vec4(aPosition, 1.0);
    vec3 n = aNormal;
    vec3 centre = aCentreSize.xyz;
    // The face's sides are the cube's edge.
    float side2 = aCentreSize.w * aCentreSize.w;
    vFace = aUv;
    gl_Position = uViewProjection * world;
#else
    mat4 model = transpose(mat4(aRow0, aRow1, aRow2, vec4(0.0, 0.0, 0.0, 1.0)));
    mat3 linear = mat3(model);
    vec3 centre = model[3].xyz;
#ifdef CUBE
    // Cubes swell a hair so pieces packed edge to edge leave no pinholes where their corners meet.
    vec4 world = model * vec4(aPosition * 1.004, 1.0);
#else
    vec4 world = model * vec4(aPosition, 1.0);
#endif
    // The inverse transpose of rotation times scale is rotation over scale: divide by the squared scales.
    vec3 scale2 = vec3(dot(linear[0], linear[0]), dot(linear[1], linear[1]), dot(linear[2], linear[2]));
    vec3 inverseScale2 = 1.0 / scale2;
    gl_Position = uViewProjection * world;
#endif
#ifdef OUTLINE
    // Inverted hull: push the hull out a set number of pixels on screen, so the outline is even at any
    // distance.
    vec4 clipDirection = uViewProjection * vec4(linear * (aOutward * inverseScale2), 0.0);
    vec2 pixels = clipDirection.xy * uViewport;
    float length2 = dot(pixels, pixels);
    if (length2 > 1e-12) {
        gl_Position.xy += pixels * inversesqrt(length2) * (2.0 * uOutlineWidth / uViewport) * gl_Position.w;
    }
#else
    vAlpha = aColor.a;
    // Linear light, tinted per instance.
    vec3 base = pow(aColor.rgb, vec3(2.2)) * (0.95 + 0.1 * Hash(centre));
#endif
#if !defined(OUTLINE) && !defined(CUBE)
    vNormal = linear * (aNormal * inverseScale2);
    vWorld = world.xyz;
    vBase = base;
    vLook = aLook.xyz;
#endif
#if defined(CUBE) && !defined(FACES)
    vec3 n = normalize(linear * (aNormal * inverseScale2));
    // The face's own two axes, -1..1 across it, and the shorter of its sides.
    vec3 across = aPosition * 2.0;
    vec3 sides2 = scale2;
    if (abs(aNormal.x) > 0.5) {
        vFace = across.yz;
        sides2.x = 1e30;
    } else if (abs(aNormal.y) > 0.5) {
        vFace = across.xz;
        sides2.y = 1e30;
    } else {
        vFace = across.xy;
        sides2.z = 1e30;
    }
    float side2 = min(sides2.x, min(sides2.y, sides2.z));
#endif
#ifdef CUBE
    vec3 toEye = uCameraPosition - world.xyz;
    float distance = length(toEye);
    vec3 eye = toEye / max(distance, 1e-4);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float facing = 1.0 - max(dot(n, eye), 0.0);
    vec3 light = ambient + uLightColor * diffuse + uFillColor * max(dot(n, uToFill), 0.0);
    vec3 color = base * light * ContactShadow(world.xyz, uShadow, uShadowDepthStrength) +
                 (facing * facing * facing * uRim * kDetail) * uAmbientSky;
    // A gem's face catches the key light as a gloss that slides across it as the view moves.
    float h = max(dot(n, normalize(uToLight + eye)), 0.0);
    float highlight = h / (40.0 - 40.0 * h + h);
    color += uLightColor * (aLook.x * highlight) + base * (aLook.y * 1.5);
    float fog = smoothstep(uFog.x, uFog.y, distance) * uFog.z;
    vColor = Encode(mix(color, uFogColor, fog));
    vGrain = vec3(aLook.z, Hash(centre * 1.7), aLook.x);
    // Darken the rim of every face so neighbouring pieces read apart, less so in the fog, and not at all
    // where the face is too small on screen for the rim to show without shimmering (the rim's ramp across
    // fewer than about five pixels).
    float facePixels = sqrt(side2) * uPixelsPerUnit / max(gl_Position.w, 1e-4);
    // The encoded colour darkens by about half as much as linear light: 20% here is 40% of the light.
    vEdge = 0.2 * kDetail * (1.0 - fog) * (1.0 - smoothstep(0.08, 0.3, 2.0 / max(facePixels, 1e-4)));
#endif
}
)";

// Cube colours arrive already encoded and are only multiplied here, while round meshes stay in
// linear light until the final Encode. With vEdge at 0.2, the bevel is 0.8 at a face's border
// (edge 1) and 1.08 on the ridge (edge 0.76). The round branch normalises vNormal again because
// interpolation shortens it. Its highlight is 1 at h = 1 whatever the gloss; at h = 0.9 it falls
// to about 0.43 for gloss 0 but 0.09 for gloss 1, so polish narrows it. Glow is added after the
// shade, so the contact shadow cannot dim it.
inline constexpr const char* kMeshFragment = R"(#version 330 core
out vec4 oColor;
#ifdef OUTLINE
uniform vec4 uOutlineColor;
void main() {
    oColor = uOutlineColor;
}
#elif defined(CUBE)
in vec3 vColor;
in vec2 vFace;
flat in float vEdge;
flat in float vAlpha;
flat in vec3 vGrain;
uniform vec3 uVignette;
)" DN_GLSL_VIGNETTE R"(
void main() {
#ifdef PLAIN
    oColor = vec4(vColor * Vignette(uVignette), vAlpha);
#else
    float edge = max(abs(vFace.x), abs(vFace.y));
    // A bevel: a light ridge just inside the dark rim, so each piece reads as a cut block, not a tile.
    float ridge = clamp(1.0 - abs(edge - 0.76) * 9.0, 0.0, 1.0);
    float bevel = 1.0 - vEdge * (smoothstep(0.8, 1.0, edge) - 0.4 * ridge);
    // Grain: a speckle of darker and lighter dots over earth and stone, fixed to the face. A few
    // multiplies, not a sine: a CPU rasteriser pays for every instruction of every pixel.
    vec2 cell = fract(floor(vFace * 4.5 + 4.5) * vec2(0.1031, 0.1137) + vGrain.y);
    cell += dot(cell, cell.yx + 33.33);
    float speckle = fract((cell.x + cell.y) * cell.x) - 0.5;
    // Facets: a glossy piece (a gem) is cut into four triangles a face, meeting in its middle, each catching
    // the light a little differently.
    float facet = abs(vFace.x) > abs(vFace.y) ? vFace.x * 0.12 : vFace.y * -0.07;
    float surface = 1.0 + vGrain.x * 0.22 * speckle + vGrain.z * sign(facet) * (0.06 + abs(facet) * 0.3);
    oColor = vec4(vColor * bevel * surface * Vignette(uVignette), vAlpha);
#endif
}
#else
in vec3 vWorld;
in vec3 vNormal;
flat in vec3 vBase;
flat in vec3 vLook;
flat in float vAlpha;

uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uRim;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform vec3 uToFill;
uniform vec3 uFillColor;
uniform vec4 uShadow;
uniform vec2 uShadowDepthStrength;
uniform vec3 uVignette;
)" DN_GLSL_ENCODE DN_GLSL_VIGNETTE DN_GLSL_CONTACT_SHADOW R"(
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uCameraPosition - vWorld;
    float distance = length(toEye);
    vec3 eye = toEye / max(distance, 1e-4);
    float diffuse = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float facing = 1.0 - max(dot(n, eye), 0.0);
    vec3 light = ambient + uLightColor * diffuse + uFillColor * max(dot(n, uToFill), 0.0);
    float shade = ContactShadow(vWorld, uShadow, uShadowDepthStrength) * Vignette(uVignette);
    vec3 color = (vBase * light + (facing * facing * facing * uRim) * uAmbientSky) * shade;
    // Gloss: a tight highlight of the key light, brighter the more polished, and a sheen of the sky at the
    // silhouette, so metal and glass read apart from paint and wood.
    // Schlick's stand-in for a power: no logarithm or exponential per pixel.
    float h = max(dot(n, normalize(uToLight + eye)), 0.0);
    float power = mix(12.0, 90.0, vLook.x);
    float key = h / (power - power * h + h);
    color += uLightColor * (key * vLook.x * 1.4 * shade) + uAmbientSky * (vLook.x * 0.35 * facing * facing);
    color += vBase * (vLook.y * 1.5);
    float fog = smoothstep(uFog.x, uFog.y, distance) * uFog.z;
    oColor = vec4(Encode(mix(color, uFogColor, fog)), vAlpha);
}
#endif
)";

// The sky is a grid over the screen on the far plane. Its gradient and the sun's glow change slowly across
// the view, so they are worked out at the grid's corners; a pixel adds only the sun's disc and a dither.
inline constexpr int kSkyColumns = 12;
// With kSkyColumns this makes 240 cells of six vertices, so the sky takes a draw of 1440 vertices,
// with uGrid set to the same columns and rows. Cells fill from the bottom row upwards: a draw with
// too few vertices leaves the top of the screen bare, and one with too many puts cells beyond it.
// There are more rows than columns because the canvas is portrait: at 1080 x 1920 a cell is 90 x
// 96 pixels, close to square, so the gradient is sampled about as finely both ways.
inline constexpr int kSkyRows = 20;

// Needs no vertex attributes, since each corner comes from gl_VertexID. With 12 columns and 20
// rows, vertex 79 is corner 1 of cell 13, which lies in column 1 of row 1, so it lands on grid
// point (2, 1), about (-0.67, -0.9) on screen. vDirection leaves here unnormalised because a
// normalised one would not interpolate linearly; the fragment stage divides by the length instead.
// Both halves of the gradient start from uHorizon at y = 0, so they meet without a seam. The depth
// comes out as exactly 1, which a strict less-than test against a depth buffer cleared to 1 would
// reject.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform ivec2 uGrid;
out vec3 vDirection;
out vec3 vColor;

void main() {
    const ivec2 corners[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
    int cell = gl_VertexID / 6;
    ivec2 at = ivec2(cell % uGrid.x, cell / uGrid.x) + corners[gl_VertexID % 6];
    vec2 ndc = vec2(at) / vec2(uGrid) * 2.0 - 1.0;
    // The far plane's points are an affine map of the screen's, so the direction interpolates exactly.
    vec4 far = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    vDirection = far.xyz / far.w - uCameraPosition;
    vec3 direction = normalize(vDirection);
    float y = direction.y;
    vec3 color = y >= 0.0 ? mix(uHorizon, uTop, pow(smoothstep(0.0, 0.85, y), 0.75))
                          : mix(uHorizon, uBottom, smoothstep(0.0, 0.45, -y));
    color += uSunColor * (pow(max(dot(direction, uToLight), 0.0), 24.0) * 0.2);
    vColor = pow(color, vec3(1.0 / 2.2));
    // On the far plane: drawn after the opaque meshes, the sky shades only the pixels they left bare.
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// The dot product over the length of vDirection is the cosine of the angle to the sun, as long as
// uToLight has unit length. The disc is full within about 0.8 degrees of the centre and gone by
// about 6. uSunDisc is added to a colour that is already encoded, so it is an amount on the
// display scale, not linear light. The noise shifts a channel by at most half an 8-bit step: a
// value of 100.3 steps becomes 101 in about 30% of pixels and 100 in the rest. It depends on the
// pixel's position alone, so it does not flicker between frames.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vDirection;
in vec3 vColor;
uniform vec3 uToLight;
uniform vec3 uSunDisc;
out vec4 oColor;

void main() {
    float sun = dot(vDirection, uToLight) * inversesqrt(dot(vDirection, vDirection));
    vec3 color = vColor + uSunDisc * smoothstep(0.9945, 0.9999, sun);
    // A little noise keeps the soft gradient from banding on 8-bit screens.
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    oColor = vec4(color + (noise - 0.5) / 255.0, 1.0);
}
)";

// Billboards: the colour is lit, fogged and encoded once per puff; a pixel only shades it towards the rim.
inline constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec2 vUv;
flat out vec4 vColor;
)" DN_GLSL_ENCODE R"(
void main() {
    vec3 world = aCentreSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCentreSize.w;
    vUv = aCorner * 2.0;
    // A puff is small next to the fog's depth, so its centre's fog stands for all of it.
    float fog = smoothstep(uFog.x, uFog.y, length(uCameraPosition - aCentreSize.xyz)) * uFog.z;
    vColor = vec4(Encode(mix(pow(aColor.rgb, vec3(2.2)), uFogColor, fog)), aColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The radius r is 1 at the puff's rim, because the vertex stage doubles corners that lie half a
// unit from the centre. Opacity is full up to r = 0.5, half at 0.75 and zero from 1 on, so the
// quad's corners beyond the circle are discarded. The cut at 0.004 is about one 8-bit step, below
// which a pixel would hardly change the picture. vColor can be flat because it depends only on the
// puff's centre and colour, which its corners share. The colour is not multiplied by alpha here,
// so the blend function has to do that.
inline constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
out vec4 oColor;
void main() {
    float r = length(vUv);
    float alpha = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
    if (alpha < 0.004) discard;
    // Brighter at the heart, darker at the rim: 1.15 - 0.3 r in linear light, as encoded.
    oColor = vec4(vColor.rgb * (1.065 - 0.135 * r), alpha);
}
)";

// Interface quads and world labels. One source gives a program per kind of quad, each with only its own
// work, because a CPU rasteriser runs every branch of a shader for every pixel: GLYPH samples the glyph
// atlas (with WORLD, fogged like the scene), PANEL draws rounded rectangles and their soft shadows, and
// SPRITE n draws the procedural icon whose QuadShape is n.
inline constexpr const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aSize;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aExtra;
uniform mat4 uMatrix;
out vec2 vUv;
flat out vec4 vColor;
#ifdef WORLD
uniform vec3 uCameraPosition;
uniform vec3 uFog;
out float vFog;
#endif
#ifndef GLYPH
const float kTau = 6.2831853;
flat out vec2 vSize;
flat out vec4 vParams;
// The fill as a line across the quad: covered where dot(uv, xy) < z, in pixels; w is 1 for a radial fill.
flat out vec4 vFillLine;
// A radial fill's end direction (clockwise from the top) and whether it covers at most half the circle.
flat out vec3 vFillEnd;
flat out float vBlur;  // a shadow's softness in pixels
flat out float vVariant;  // which of a family of sprites (a flag's country)
#endif
void main() {
    vUv = aUv;
    vColor = aColor;
#ifdef WORLD
    vFog = smoothstep(uFog.x, uFog.y, length(uCameraPosition - aPosition)) * uFog.z;
#endif
#ifndef GLYPH
    vSize = aSize;
    vParams = aParams;
    vBlur = aExtra.x;
    vVariant = aExtra.y;
    int method = int(aParams.z + 0.5);
    float amount = aParams.w;
    if (amount >= 1.0) {
        vFillLine = vec4(0.0, 0.0, 1e9, 0.0);
    } else if (method == 0) {
        vFillLine = vec4(aSize.x, 0.0, amount * aSize.x, 0.0);  // left to right
    } else if (method == 1) {
        vFillLine = vec4(0.0, -aSize.y, (amount - 1.0) * aSize.y, 0.0);  // bottom to top
    } else {
        vFillLine = vec4(0.0, 0.0, 1e9, 1.0);
    }
    float end = amount * kTau;
    vFillEnd = vec3(sin(end), cos(end), amount <= 0.5 ? 1.0 : 0.0);
    if (amount <= 0.0) vFillLine = vec4(0.0, 0.0, -1e9, 0.0);
#endif
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
flat in vec4 vColor;
out vec4 oColor;
#ifdef GLYPH
uniform sampler2D uAtlas;
#ifdef WORLD
uniform vec3 uFogColor;
in float vFog;
#endif
void main() {
    vec4 color = vColor;
    color.a *= texture(uAtlas, vUv).r;
    if (color.a < 0.002) discard;
#ifdef WORLD
    color.rgb = pow(mix(pow(color.rgb, vec3(2.2)), uFogColor, vFog), vec3(1.0 / 2.2));
#endif
    oColor = color;
}
#else
flat in vec2 vSize;
flat in vec4 vParams;
flat in vec4 vFillLine;
flat in vec3 vFillEnd;
flat in float vBlur;
flat in float vVariant;

const int kShadow = 2;

float RoundBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

// How much of this pixel the fill amount covers: a straight edge, or for a radial fill the sector
// clockwise from the top to the end direction, each edge smoothed over a pixel.
float Fill() {
    float line = clamp(vFillLine.z - dot(vUv, vFillLine.xy) + 0.5, 0.0, 1.0);
    vec2 p = vec2(vUv.x - 0.5, 0.5 - vUv.y) * vSize;
    float fromTop = p.x;
    float toEnd = p.y * vFillEnd.x - p.x * vFillEnd.y;
    float sector = clamp(mix(max(fromTop, toEnd), min(fromTop, toEnd), vFillEnd.z) + 0.5, 0.0, 1.0);
    return mix(line, sector, vFillLine.w);
}

#ifdef SPRITE
float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}
#endif
#if defined(SPRITE) && (SPRITE == 7 || SPRITE == 11 || SPRITE == 13)
// Isosceles triangle with its tip at the origin and its base of half width q.x at height q.y.
float Triangle(vec2 p, vec2 q) {
    p.x = abs(p.x);
    vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
    vec2 b = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
    float s = -sign(q.y);
    vec2 d = min(vec2(dot(a, a), s * (p.x * q.y - p.y * q.x)), vec2(dot(b, b), s * (p.y - q.y)));
    return -sqrt(d.x) * sign(d.y);
}
#endif
#if defined(SPRITE) && (SPRITE == 8 || SPRITE == 15)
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
#endif
#if defined(SPRITE) && SPRITE == 9
float Heart(vec2 p) {
    p.x = abs(p.x);
    float upper = length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    float lower = sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
    return p.y + p.x > 1.0 ? upper : lower;
}
#endif
#if defined(SPRITE) && SPRITE == 6
float Hand(vec2 q) {
    float palm = RoundBox(q - vec2(0.08, -0.32), vec2(0.4, 0.36), 0.2);
    float index = Segment(q, vec2(-0.14, -0.15), vec2(-0.14, 0.78)) - 0.14;
    float fingers = min(min(length(q - vec2(0.1, -0.01)), length(q - vec2(0.3, -0.04))), length(q - vec2(0.47, -0.1))) - 0.13;
    float thumb = Segment(q, vec2(-0.3, -0.42), vec2(-0.58, -0.05)) - 0.12;
    return min(min(palm, index), min(fingers, thumb));
}
#endif

#if defined(SPRITE) && SPRITE == 15
// The round flag of a language (by vVariant, in the order of the i18n list), q across it -1..1, y up.
const vec3 kWhite = vec3(1.0);
const vec3 kFlagRed = vec3(0.85, 0.1, 0.15);
const vec3 kFlagBlue = vec3(0.0, 0.22, 0.6);
vec3 Stripes3(float t, vec3 a, vec3 b, vec3 c) { return t < -1.0 / 3.0 ? a : (t > 1.0 / 3.0 ? c : b); }
vec3 Flag(vec2 q, int which) {
    if (which == 0) {  // English: the crosses on blue
        vec2 a = abs(q);
        if (min(a.x, a.y) < 0.11) return kFlagRed;
        if (min(a.x, a.y) < 0.2) return kWhite;
        float diagonal = abs(a.x - a.y) * 0.7071;
        if (diagonal < 0.06) return kFlagRed;
        if (diagonal < 0.14) return kWhite;
        return vec3(0.0, 0.14, 0.49);
    }
    if (which == 1) return abs(q.y) < 0.5 ? vec3(1.0, 0.77, 0.0) : vec3(0.78, 0.06, 0.12);  // Spanish
    if (which == 2) {  // Brazilian Portuguese
        if (length(q) < 0.36) return vec3(0.0, 0.15, 0.46);
        if (abs(q.x) * 0.62 + abs(q.y) < 0.62) return vec3(1.0, 0.87, 0.0);
        return vec3(0.0, 0.61, 0.23);
    }
    if (which == 3) return Stripes3(q.x, vec3(0.0, 0.14, 0.58), kWhite, vec3(0.93, 0.16, 0.22));  // French
    if (which == 4) return Stripes3(-q.y, vec3(0.05), vec3(0.87, 0.0, 0.0), vec3(1.0, 0.81, 0.0));  // German
    if (which == 5) return Stripes3(q.x, vec3(0.0, 0.57, 0.27), kWhite, vec3(0.81, 0.17, 0.22));  // Italian
    if (which == 6) return Stripes3(-q.y, kWhite, vec3(0.0, 0.22, 0.65), vec3(0.84, 0.17, 0.12));  // Russian
    if (which == 7) {  // Turkish: crescent and star
        bool crescent = length(q - vec2(-0.2, 0.0)) < 0.5 && length(q - vec2(-0.07, 0.0)) > 0.4;
        return crescent || Star(q - vec2(0.38, 0.0), 0.2, 0.4) < 0.0 ? kWhite : vec3(0.89, 0.04, 0.09);
    }
    if (which == 8) return length(q) < 0.5 ? vec3(0.74, 0.0, 0.18) : kWhite;  // Japanese
    if (which == 9) {  // Korean: the red and blue circle and four bars
        if (length(q) < 0.46) {
            bool red = q.y + 0.12 * sin(q.x * 6.8) > 0.0;
            return red ? vec3(0.8, 0.05, 0.2) : vec3(0.0, 0.2, 0.56);
        }
        vec2 a = abs(q);
        float along = (a.x + a.y) * 0.7071, across = abs(a.x - a.y) * 0.7071;
        if (along > 0.62 && along < 0.82 && across < 0.22) return vec3(0.05);
        return kWhite;
    }
    // Simplified Chinese: a large yellow star and four small ones on red
    vec3 yellow = vec3(1.0, 0.87, 0.0);
    if (Star(q - vec2(-0.42, 0.32), 0.3, 0.4) < 0.0) return yellow;
    for (int i = 0; i < 4; ++i) {
        vec2 at = vec2(0.02, 0.66) + vec2(0.16 * float(i / 2 + i % 2), -0.22 * float(i));
        if (Star(q - at, 0.08, 0.4) < 0.0) return yellow;
    }
    return vec3(0.87, 0.16, 0.06);
}
#endif

void main() {
    vec4 color = vColor;
    float coverage;
#ifdef PANEL
    // A shadow and a rectangle in one: both are worked out and the quad's shape picks one.
    vec2 p = (vUv - 0.5) * vSize;
    float shadow = float(int(vParams.x + 0.5) == kShadow);
    float d = RoundBox(p, vSize * 0.5 - vBlur, vParams.y);
    float blur = max(vBlur, 1e-3);
    coverage = mix(clamp(0.5 - d, 0.0, 1.0) * Fill(), 1.0 - smoothstep(-blur, blur, d), shadow);
#else
    // Sprites live in a square of the shorter side, y up, -1..1 across.
    float side = min(vSize.x, vSize.y);
    vec2 q = (vUv - 0.5) * vSize / (0.5 * side) * vec2(1.0, -1.0);
    float pixel = 2.0 / side;
#if defined(SPRITE) && SPRITE == 3
    float d = length(q) - 1.0;
#elif SPRITE == 4
    float d = abs(length(q) - 0.8) - 0.2;
#elif SPRITE == 5
    float r = length(q);
    float d = r - 1.0;
    float rim = smoothstep(0.76 - pixel, 0.76, r);
    float groove = 1.0 - smoothstep(0.0, pixel * 1.5, abs(r - 0.76) - 0.035);
    float sheen = smoothstep(0.25, 0.0, abs(q.x + q.y * 0.6 + 0.25)) * (1.0 - rim) * 0.25;
    color.rgb *= mix(1.05 + 0.12 * q.y, 0.82, rim) * (1.0 - 0.25 * groove) + sheen;
#elif SPRITE == 6
    float d = Hand(q);
    color.rgb *= mix(1.0, 0.3, clamp((d + 0.075) / pixel + 0.5, 0.0, 1.0));
#elif SPRITE == 7
    float d = min(Triangle(vec2(q.x, 0.95 - q.y), vec2(0.62, 0.8)), RoundBox(q - vec2(0.0, -0.3), vec2(0.24, 0.6), 0.06));
#elif SPRITE == 8
    float d = Star(q + vec2(0.0, 0.08), 1.0, 0.45);
#elif SPRITE == 9
    float d = Heart(q * 0.62 + vec2(0.0, 0.5)) / 0.62;
#elif SPRITE == 11
    float d = Triangle(vec2(q.x, 0.9 - q.y), vec2(0.95, 1.75)) - 0.04;
#elif SPRITE == 12
    // A hexagon standing on a flat side, its corners on the unit circle.
    vec2 h = abs(q);
    float d = max(h.y - 0.866, (h.x * 0.866 + h.y * 0.5) - 0.866);
#elif SPRITE == 13
    // A drop: a round bottom drawn up to a point.
    float d = min(length(q - vec2(0.0, -0.3)) - 0.66, Triangle(vec2(q.x, 0.96 - q.y), vec2(0.6, 1.02)));
#elif SPRITE == 14
    // A cut gem: a flat table on top, the crown's slopes, and the pavilion down to a point.
    vec2 g = vec2(abs(q.x), q.y);
    float crown = max(g.y - 0.62, (g.x * 0.6 + g.y * 0.8) - 0.82);
    float pavilion = g.x * 0.8 - g.y * 0.6 - 0.6;
    float d = max(max(crown, pavilion), max(g.x - 0.98, -0.95 - g.y));
    color.rgb *= q.y > 0.2 ? 1.15 : 0.9;
#elif SPRITE == 15
    float d = length(q) - 1.0;
    color.rgb *= Flag(q, int(vVariant + 0.5));
#else
    float angle = atan(q.y, q.x);
    float teeth = clamp(cos(angle * 8.0) * 2.5, -1.0, 1.0);
    float d = max(length(q) - (0.8 + 0.14 * teeth), 0.34 - length(q));
#endif
    coverage = clamp(0.5 - d / pixel, 0.0, 1.0) * Fill();
#endif
    color.a *= coverage;
    if (color.a < 0.002) discard;
    oColor = color;
}
#endif
)";

// The stretch of a scaled 3D view over the window: one triangle that covers the screen, sampled filtered.
inline constexpr const char* kStretchVertex = R"(#version 330 core
out vec2 vUv;

void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex stage places vertices 0, 1 and 2 at (-1, -1), (3, -1) and (-1, 3), so a draw of three
// vertices without attributes covers the window and vUv runs 0..1 over the visible part. One
// triangle leaves no diagonal seam through the picture. Its depth lies in the middle of the range,
// so a depth test left on could cut it against what the buffer holds. The source is copied as it
// is, with no Encode, because the scene's shaders have already encoded their output. Alpha is set
// to 1 so that whatever blending left in the source's alpha does not reach the window.
inline constexpr const char* kStretchFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 oColor;

void main() {
    oColor = vec4(texture(uSource, vUv).rgb, 1.0);
}
)";

}  // namespace dn::shaders
