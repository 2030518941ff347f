/*
 * Holds the GPU programs as source strings, in vertex and fragment pairs: meshes, depth alone,
 * sky, world-space effects and UI. Within a pair, each fragment input must match a vertex output
 * in name and type, or linking fails. The mesh and depth pairs read position and model matrix from
 * the same attribute locations, so one vertex layout can feed both. Mesh and effect fragments
 * carry identical fog functions, which must change together or particles and surfaces at equal
 * distance will fog differently.
 */
#pragma once
// Internal: GLSL 3.30 sources of the OpenGL backend. The lit shader computes what ShadeLit and
// ApplyFog (RenderSettings.h) state on the CPU; the sky shader what SkySettings::ColorAt states.

namespace engine::gl {

// Instanced meshes: per-vertex position, normal, uv; per-instance model and normal matrices.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
uniform mat4 uViewProjection;
uniform vec4 uUvTransform;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// Light is scaled by the shadow before ambient is added, so a shadow never darkens ambient:
// lambert 1, half shadowed at strength 0.8, leaves 0.6 of the light. The shadow lookup is moved
// along the normal to keep a surface from shadowing itself, and points outside the map count as
// lit. Soft shadows average four comparisons 0.75 texel off centre. In fog mode 0, a start of 10
// and an end of 50 give a visibility of 0.5 at distance 30; a span of zero or less becomes a hard
// step, avoiding the division. Modes beyond 2 mean no fog.
inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadows;
uniform int uSoftShadows;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uNormalOffset;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
out vec4 fragColor;

float Shadowed(vec3 n) {
    if (uShadows == 0) return 0.0;
    vec4 s = uShadowMatrix * vec4(vWorldPos + n * uNormalOffset, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 0.0;
    float lit;
    if (uSoftShadows == 1) {
        float o = uShadowTexel * 0.75;
        lit = texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z));
        lit += texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z));
        lit *= 0.25;
    } else {
        lit = texture(uShadowMap, p);
    }
    return 1.0 - lit;
}

float FogVisibility(float d) {
    if (uFogMode == 0) {
        float span = uFogParams.z - uFogParams.y;
        if (span <= 0.0) return d >= uFogParams.z ? 0.0 : 1.0;
        return clamp((uFogParams.z - d) / span, 0.0, 1.0);
    }
    if (uFogMode == 1) return clamp(exp(-uFogParams.x * d), 0.0, 1.0);
    if (uFogMode == 2) { float k = uFogParams.x * d; return clamp(exp(-k * k), 0.0, 1.0); }
    return 1.0;
}

void main() {
    vec4 albedo = uColor * texture(uTexture, vUv);
    vec3 c;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float lambert = max(0.0, dot(n, -uLightDir));
        float lit = lambert * (1.0 - Shadowed(n) * uShadowStrength);
        c = albedo.rgb * (uAmbient + uLightColor * lit) + uEmission;
    } else {
        c = albedo.rgb + uEmission;
    }
    float v = FogVisibility(max(distance(vWorldPos, uCameraPos), 0.0));
    c = mix(uFogColor, c, v);
    fragColor = vec4(c, albedo.a);
}
)";

// Skips locations 1 and 2 because depth needs no normal or uv. The matrices are multiplied
// together before the vertex, unlike in kMeshVertex, so rounding can differ slightly and an
// equal-depth test between the two passes would be unreliable.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Empty because rasterisation supplies the depth and no colour is written. No texture is read, so
// transparent texels count as solid here.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the viewport; the colour comes from the view direction.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the far plane and takes the direction from the camera, so uCameraPos
// must belong to the same view as the inverse matrix. The square root makes colour change fastest
// near the horizon: a dir.y of 0.25 is already halfway to uTop. kSkyVertex puts the triangle at
// depth 1, so a strict less-than test against a buffer cleared to 1 would reject it.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uGround, sqrt(-dir.y));
    fragColor = vec4(c, 1.0);
}
)";

// Particles, lines, trails, billboards: world-space vertices with colour.
inline constexpr const char* kEffectVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorldPos = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kEffectFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D uTexture;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
uniform vec3 uFogColor;
uniform int uAdditive;
out vec4 fragColor;
float FogVisibility(float d) {
    if (uFogMode == 0) {
        float span = uFogParams.z - uFogParams.y;
        if (span <= 0.0) return d >= uFogParams.z ? 0.0 : 1.0;
        return clamp((uFogParams.z - d) / span, 0.0, 1.0);
    }
    if (uFogMode == 1) return clamp(exp(-uFogParams.x * d), 0.0, 1.0);
    if (uFogMode == 2) { float k = uFogParams.x * d; return clamp(exp(-k * k), 0.0, 1.0); }
    return 1.0;
}
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    float v = FogVisibility(distance(vWorldPos, uCameraPos));
    // Added light fades to nothing in fog; blended colour fades to the fog's.
    if (uAdditive == 1) c.rgb *= v; else c.rgb = mix(uFogColor, c.rgb, v);
    fragColor = c;
}
)";

// UI and overlay: pixel positions (origin bottom-left, or top-left for the overlay).
inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
uniform int uTopLeftOrigin;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 ndc = aPosition / uScreenSize * 2.0 - 1.0;
    if (uTopLeftOrigin == 1) ndc.y = -ndc.y;
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// A white, opaque texel leaves the vertex colour unchanged, while a white glyph texel only scales
// its alpha by coverage, so both kinds of drawing need no switch here. Positions arrive from
// kUiVertex in pixels: x 480 on a 1920 wide screen lands at -0.5.
inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace engine::gl
