#include "platform/render/Renderer.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextLayout.h"

namespace dn {
namespace {

// Per-instance data as the mesh shader reads it: the affine rows of the model matrix and a colour.
struct GpuInstance {
    float rows[12];
    glm::u8vec4 color;
};
static_assert(sizeof(GpuInstance) == 52);

struct GpuBillboard {
    glm::vec4 centreSize;
    glm::u8vec4 color;
};

glm::u8vec4 ToBytes(glm::vec4 color) {
    return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

glm::vec3 ToLinear(glm::vec3 srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

GpuInstance PackInstance(const MeshInstance& instance) {
    GpuInstance out;
    const glm::mat4& m = instance.model;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) out.rows[row * 4 + column] = m[column][row];
    }
    out.color = ToBytes(instance.color);
    return out;
}

// The six planes of the view volume, normals pointing inwards, from the combined matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& viewProjection) {
        const glm::mat4 t = glm::transpose(viewProjection);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }

    bool SphereVisible(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

float LargestScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Grows a streaming buffer when needed, otherwise orphans it so the driver need not wait for last frame.
void Upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void FloatAttribute(GLuint index, int count, std::size_t stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

void ColorAttribute(GLuint index, std::size_t stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

struct MeshUniforms {
    int viewProjection, outline, outlineWidth, viewport, cameraPosition, toLight, lightColor, ambientSky,
        ambientGround, rim, fogColor, fog, cube, outlineColor;
};
struct SkyUniforms {
    int inverseViewProjection, cameraPosition, top, horizon, bottom, toLight, sunColor;
};
struct BillboardUniforms {
    int viewProjection, right, up, cameraPosition, fogColor, fog;
};
struct QuadUniforms {
    int matrix, atlas, world, cameraPosition, fogColor, fog;
};

struct MeshBuffers {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
    float radius = 0.0f;
    std::size_t capacity = 0;
};

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    ShaderProgram meshProgram, skyProgram, billboardProgram, quadProgram;
    MeshUniforms mesh{};
    SkyUniforms sky{};
    BillboardUniforms billboard{};
    QuadUniforms quad{};

    std::array<MeshBuffers, kMeshKindCount> meshes;
    GLuint skyVao = 0;
    GLuint billboardVao = 0, billboardCorners = 0, billboardInstances = 0;
    std::size_t billboardCapacity = 0;
    GLuint quadVao = 0, quadVertices = 0, quadIndices = 0;
    std::size_t quadCapacity = 0;
    int quadIndexQuads = 0;

    std::array<std::vector<GpuInstance>, kMeshKindCount> opaque, translucent, outlined;
    std::vector<GpuBillboard> billboards;
    std::vector<std::uint32_t> indexScratch;
    GlyphAtlas atlas;
    TextLayout layout{atlas};
    QuadBatch labels, ui;
    std::unordered_set<std::string> reportedSprites;
    RenderStats stats;

    bool Build(const RendererConfig& config);
    void Destroy();
    void CollectMeshes(const RenderFrame& frame, const Frustum& frustum);
    void DrawSky(const RenderFrame& frame, const CameraProjection& projection);
    void DrawMeshes(const std::array<std::vector<GpuInstance>, kMeshKindCount>& lists, bool outline);
    void DrawBillboards(const RenderFrame& frame, const Frustum& frustum, const CameraProjection& projection);
    void BuildLabels(const RenderFrame& frame, const Frustum& frustum, const CameraProjection& projection,
                     const ScreenCanvas& canvas);
    void BuildUi(const RenderFrame& frame, const ScreenCanvas& canvas);
    void DrawQuads(const RenderFrame& frame, const CameraProjection& projection, const ScreenCanvas& canvas);
    void EnsureQuadIndices(int quads);
    void SetFog(int colorLocation, int fogLocation, const RenderFrame& frame) const;
};

bool Renderer::Impl::Build(const RendererConfig& config) {
    if (!meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment) ||
        !skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !billboardProgram.Build("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment) ||
        !quadProgram.Build("quad", shaders::kQuadVertex, shaders::kQuadFragment)) {
        return false;
    }
    const auto& m = meshProgram;
    mesh = {m.Uniform("uViewProjection"), m.Uniform("uOutline"),
            m.Uniform("uOutlineWidth"),   m.Uniform("uViewport"),
            m.Uniform("uCameraPosition"), m.Uniform("uToLight"),
            m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"),
            m.Uniform("uAmbientGround"),  m.Uniform("uRim"),
            m.Uniform("uFogColor"),       m.Uniform("uFog"),
            m.Uniform("uCube"),           m.Uniform("uOutlineColor")};
    const auto& s = skyProgram;
    sky = {s.Uniform("uInverseViewProjection"),
           s.Uniform("uCameraPosition"),
           s.Uniform("uTop"),
           s.Uniform("uHorizon"),
           s.Uniform("uBottom"),
           s.Uniform("uToLight"),
           s.Uniform("uSunColor")};
    const auto& b = billboardProgram;
    billboard = {b.Uniform("uViewProjection"), b.Uniform("uRight"),    b.Uniform("uUp"),
                 b.Uniform("uCameraPosition"), b.Uniform("uFogColor"), b.Uniform("uFog")};
    const auto& q = quadProgram;
    quad = {q.Uniform("uMatrix"),         q.Uniform("uAtlas"),    q.Uniform("uWorld"),
            q.Uniform("uCameraPosition"), q.Uniform("uFogColor"), q.Uniform("uFog")};

    for (int kind = 0; kind < kMeshKindCount; ++kind) {
        const MeshGeometry geometry = BuildMeshGeometry(static_cast<MeshKind>(kind));
        MeshBuffers& buffers = meshes[kind];
        buffers.indexCount = static_cast<GLsizei>(geometry.indices.size());
        buffers.radius = geometry.boundingRadius;
        glGenVertexArrays(1, &buffers.vao);
        glBindVertexArray(buffers.vao);
        glGenBuffers(1, &buffers.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                     geometry.vertices.data(), GL_STATIC_DRAW);
        FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
        FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
        FloatAttribute(6, 3, sizeof(MeshVertex), offsetof(MeshVertex, outward));
        glGenBuffers(1, &buffers.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t)),
                     geometry.indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &buffers.instances);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.instances);
        for (int row = 0; row < 3; ++row) FloatAttribute(2 + row, 4, sizeof(GpuInstance), row * 16, 1);
        ColorAttribute(5, sizeof(GpuInstance), offsetof(GpuInstance, color), 1);
    }

    glGenVertexArrays(1, &skyVao);

    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    glGenBuffers(1, &billboardCorners);
    glBindBuffer(GL_ARRAY_BUFFER, billboardCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    FloatAttribute(0, 2, sizeof(glm::vec2), 0);
    glGenBuffers(1, &billboardInstances);
    glBindBuffer(GL_ARRAY_BUFFER, billboardInstances);
    FloatAttribute(1, 4, sizeof(GpuBillboard), offsetof(GpuBillboard, centreSize), 1);
    ColorAttribute(2, sizeof(GpuBillboard), offsetof(GpuBillboard, color), 1);

    glGenVertexArrays(1, &quadVao);
    glBindVertexArray(quadVao);
    glGenBuffers(1, &quadVertices);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices);
    FloatAttribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
    FloatAttribute(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    FloatAttribute(2, 2, sizeof(QuadVertex), offsetof(QuadVertex, size));
    ColorAttribute(3, sizeof(QuadVertex), offsetof(QuadVertex, color));
    FloatAttribute(4, 4, sizeof(QuadVertex), offsetof(QuadVertex, params));
    FloatAttribute(5, 4, sizeof(QuadVertex), offsetof(QuadVertex, extra));
    glGenBuffers(1, &quadIndices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    EnsureQuadIndices(1024);
    glBindVertexArray(0);

    atlas.Init(config.fontDir.empty() ? std::string(DEEPNIB_FONT_DIR) : config.fontDir);

    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        DN_ERROR("render: setting up GL objects failed with GL error 0x%04X", error);
        return false;
    }
    return true;
}

void Renderer::Impl::Destroy() {
    for (MeshBuffers& buffers : meshes) {
        glDeleteVertexArrays(1, &buffers.vao);
        const GLuint names[3] = {buffers.vertices, buffers.indices, buffers.instances};
        glDeleteBuffers(3, names);
        buffers = {};
    }
    const GLuint vaos[3] = {skyVao, billboardVao, quadVao};
    glDeleteVertexArrays(3, vaos);
    const GLuint buffers[4] = {billboardCorners, billboardInstances, quadVertices, quadIndices};
    glDeleteBuffers(4, buffers);
    skyVao = billboardVao = quadVao = 0;
    billboardCorners = billboardInstances = quadVertices = quadIndices = 0;
    billboardCapacity = quadCapacity = 0;
    quadIndexQuads = 0;
    atlas.Shutdown();
    meshProgram.Destroy();
    skyProgram.Destroy();
    billboardProgram.Destroy();
    quadProgram.Destroy();
}

void Renderer::Impl::EnsureQuadIndices(int quads) {
    if (quads <= quadIndexQuads) return;
    quadIndexQuads = std::max(quads, quadIndexQuads * 2);
    indexScratch.resize(static_cast<std::size_t>(quadIndexQuads) * 6);
    for (int q = 0; q < quadIndexQuads; ++q) {
        const std::uint32_t base = static_cast<std::uint32_t>(q) * 4;
        const std::uint32_t pattern[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::memcpy(&indexScratch[static_cast<std::size_t>(q) * 6], pattern, sizeof pattern);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)), indexScratch.data(),
                 GL_STATIC_DRAW);
}

void Renderer::Impl::SetFog(int colorLocation, int fogLocation, const RenderFrame& frame) const {
    const RenderAtmosphere& a = frame.atmosphere;
    glUniform3fv(colorLocation, 1, glm::value_ptr(ToLinear(a.skyHorizon)));
    glUniform3f(fogLocation, a.fogStart, std::max(a.fogEnd, a.fogStart + 1e-3f),
                std::clamp(a.fogAmount, 0.0f, 1.0f));
}

void Renderer::Impl::CollectMeshes(const RenderFrame& frame, const Frustum& frustum) {
    for (int kind = 0; kind < kMeshKindCount; ++kind) {
        opaque[kind].clear();
        translucent[kind].clear();
        outlined[kind].clear();
    }
    for (const MeshInstance& instance : frame.meshes) {
        const auto kind = static_cast<int>(instance.mesh);
        if (kind < 0 || kind >= kMeshKindCount) continue;
        const glm::vec3 centre(instance.model[3]);
        if (!frustum.SphereVisible(centre, meshes[kind].radius * LargestScale(instance.model))) continue;
        if (instance.color.a <= 0.0f) continue;
        const GpuInstance packed = PackInstance(instance);
        (instance.color.a < 1.0f ? translucent : opaque)[kind].push_back(packed);
        if (instance.outline) outlined[kind].push_back(packed);
        ++stats.instancesDrawn;
        stats.outlinesDrawn += instance.outline ? 1 : 0;
    }
}

void Renderer::Impl::DrawSky(const RenderFrame& frame, const CameraProjection& projection) {
    const RenderAtmosphere& a = frame.atmosphere;
    skyProgram.Use();
    glUniformMatrix4fv(sky.inverseViewProjection, 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(projection.GetViewProjection())));
    glUniform3fv(sky.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    glUniform3fv(sky.top, 1, glm::value_ptr(ToLinear(a.skyTop)));
    glUniform3fv(sky.horizon, 1, glm::value_ptr(ToLinear(a.skyHorizon)));
    glUniform3fv(sky.bottom, 1, glm::value_ptr(ToLinear(a.skyBottom)));
    glUniform3fv(sky.toLight, 1, glm::value_ptr(-glm::normalize(frame.light.direction)));
    glUniform3fv(sky.sunColor, 1, glm::value_ptr(ToLinear(frame.light.color) * frame.light.intensity));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

void Renderer::Impl::DrawMeshes(const std::array<std::vector<GpuInstance>, kMeshKindCount>& lists,
                                bool outline) {
    glUniform1i(mesh.outline, outline ? 1 : 0);
    for (int kind = 0; kind < kMeshKindCount; ++kind) {
        const std::vector<GpuInstance>& list = lists[kind];
        if (list.empty()) continue;
        MeshBuffers& buffers = meshes[kind];
        glUniform1i(mesh.cube, static_cast<MeshKind>(kind) == MeshKind::Cube ? 1 : 0);
        glBindVertexArray(buffers.vao);
        Upload(GL_ARRAY_BUFFER, buffers.instances, buffers.capacity, list.data(),
               list.size() * sizeof(GpuInstance));
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
        ++stats.drawCalls;
    }
}

void Renderer::Impl::DrawBillboards(const RenderFrame& frame, const Frustum& frustum,
                                    const CameraProjection& projection) {
    billboards.clear();
    for (const Billboard& b : frame.billboards) {
        if (b.size <= 0.0f || b.color.a <= 0.0f || !frustum.SphereVisible(b.position, b.size * 0.5f))
            continue;
        billboards.push_back({glm::vec4(b.position, b.size), ToBytes(b.color)});
    }
    stats.billboardsDrawn = static_cast<int>(billboards.size());
    if (billboards.empty()) return;
    billboardProgram.Use();
    glUniformMatrix4fv(billboard.viewProjection, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
    glUniform3fv(billboard.right, 1, glm::value_ptr(frame.camera.rotation * glm::vec3(1, 0, 0)));
    glUniform3fv(billboard.up, 1, glm::value_ptr(frame.camera.rotation * glm::vec3(0, 1, 0)));
    glUniform3fv(billboard.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    SetFog(billboard.fogColor, billboard.fog, frame);
    glBindVertexArray(billboardVao);
    Upload(GL_ARRAY_BUFFER, billboardInstances, billboardCapacity, billboards.data(),
           billboards.size() * sizeof(GpuBillboard));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboards.size()));
    ++stats.drawCalls;
}

void Renderer::Impl::BuildLabels(const RenderFrame& frame, const Frustum& frustum,
                                 const CameraProjection& projection, const ScreenCanvas& canvas) {
    const glm::vec3 right = frame.camera.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = frame.camera.rotation * glm::vec3(0, 1, 0);
    // Pixels on screen per world unit at unit depth: the label's cut size follows its size on screen.
    const float pixelsPerUnit =
        projection.GetProjection()[1][1] * 0.5f * static_cast<float>(canvas.GetWindowSize().y);
    for (const WorldText& label : frame.labels) {
        const float depth = (projection.GetViewProjection() * glm::vec4(label.position, 1.0f)).w;
        const float extent = label.height * static_cast<float>(label.text.size());
        if (depth <= 0.0f || !frustum.SphereVisible(label.position, extent)) continue;
        const int before = labels.GetQuadCount();
        layout.AddWorldText(labels, label, right, up, label.height * pixelsPerUnit / depth);
        stats.labelsDrawn += labels.GetQuadCount() > before ? 1 : 0;
    }
}

void Renderer::Impl::BuildUi(const RenderFrame& frame, const ScreenCanvas& canvas) {
    const float scale = canvas.GetScale();
    for (const UiElement& element : frame.ui) {
        if (const auto* text = std::get_if<UiText>(&element)) {
            layout.AddUiText(ui, *text, canvas);
            continue;
        }
        const UiRect& rect = std::get<UiRect>(element);
        if (rect.color.a <= 0.0f || rect.rect.z <= 0.0f || rect.rect.w <= 0.0f) continue;
        QuadShape shape = QuadShape::Rect;
        if (!rect.sprite.empty()) {
            if (const std::optional<QuadShape> sprite = ShapeForSprite(rect.sprite)) {
                shape = *sprite;
            } else if (reportedSprites.insert(rect.sprite).second) {
                DN_WARN(
                    "render: no sprite is called \"%s\"; it is drawn as a plain rectangle. Known sprites are "
                    "listed in platform/render/Renderer.h.",
                    rect.sprite.c_str());
            }
        }
        const glm::vec2 position = canvas.ToWindow(glm::vec2(rect.rect.x, rect.rect.y));
        const glm::vec2 size = glm::vec2(rect.rect.z, rect.rect.w) * scale;
        const float radius = rect.cornerRadius * scale;
        const float lip = rect.raised ? std::clamp(rect.rect.w * 0.08f, 4.0f, 14.0f) * scale : 0.0f;
        if (rect.shadow) {
            const float blur = 16.0f * scale;
            const glm::vec2 drop(0.0f, lip + 8.0f * scale);
            ui.AddShape(position + drop - blur, size + 2.0f * blur,
                        glm::vec4(0.05f, 0.08f, 0.2f, 0.3f * rect.color.a), QuadShape::Shadow, radius + blur,
                        FillMethod::Horizontal, 1.0f, blur);
        }
        if (rect.raised) {
            const glm::vec4 darker(glm::vec3(rect.color) * 0.68f, rect.color.a);
            ui.AddShape(position + glm::vec2(0.0f, lip), size, darker, shape, radius);
        }
        ui.AddShape(position, size, rect.color, shape, radius, rect.fillMethod, rect.fillAmount);
    }
}

void Renderer::Impl::DrawQuads(const RenderFrame& frame, const CameraProjection& projection,
                               const ScreenCanvas& canvas) {
    const int labelQuads = labels.GetQuadCount();
    const int uiQuads = ui.GetQuadCount();
    stats.uiQuads = uiQuads;
    if (labelQuads + uiQuads == 0) return;
    glBindVertexArray(quadVao);
    EnsureQuadIndices(std::max(labelQuads, uiQuads));
    const std::size_t labelBytes = labels.GetVertices().size() * sizeof(QuadVertex);
    const std::size_t uiBytes = ui.GetVertices().size() * sizeof(QuadVertex);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices);
    if (labelBytes + uiBytes > quadCapacity)
        quadCapacity = std::max(labelBytes + uiBytes, quadCapacity + quadCapacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(labelBytes), labels.GetVertices().data());
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(labelBytes), static_cast<GLsizeiptr>(uiBytes),
                    ui.GetVertices().data());

    quadProgram.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.GetTexture());
    glUniform1i(quad.atlas, 0);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (labelQuads > 0) {
        glEnable(GL_DEPTH_TEST);
        glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
        glUniform1i(quad.world, 1);
        glUniform3fv(quad.cameraPosition, 1, glm::value_ptr(frame.camera.position));
        SetFog(quad.fogColor, quad.fog, frame);
        glDrawElements(GL_TRIANGLES, labelQuads * 6, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    if (uiQuads > 0) {
        // Window pixels, origin top left, y down.
        const glm::vec2 window(canvas.GetWindowSize());
        const glm::mat4 pixels(glm::vec4(2.0f / window.x, 0, 0, 0), glm::vec4(0, -2.0f / window.y, 0, 0),
                               glm::vec4(0, 0, 1, 0), glm::vec4(-1, 1, 0, 1));
        glDisable(GL_DEPTH_TEST);
        glUniformMatrix4fv(quad.matrix, 1, GL_FALSE, glm::value_ptr(pixels));
        glUniform1i(quad.world, 0);
        glDrawElementsBaseVertex(GL_TRIANGLES, uiQuads * 6, GL_UNSIGNED_INT, nullptr, labelQuads * 4);
        ++stats.drawCalls;
    }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    Shutdown();
}

bool Renderer::Init(const RendererConfig& config) {
    Shutdown();
    if (!SDL_GL_GetCurrentContext()) {
        DN_ERROR("render: no GL context is current; open a Window before Renderer::Init");
        return false;
    }
    impl_->ready = impl_->Build(config);
    if (!impl_->ready) impl_->Destroy();
    return impl_->ready;
}

void Renderer::Shutdown() {
    if (!impl_->ready) return;
    impl_->Destroy();
    impl_->ready = false;
}

bool Renderer::IsReady() const {
    return impl_->ready;
}

const RenderStats& Renderer::GetStats() const {
    return impl_->stats;
}

void Renderer::Draw(const RenderFrame& frame, const ScreenCanvas& canvas) {
    Impl& r = *impl_;
    r.stats = {};
    r.stats.instancesSubmitted = static_cast<int>(frame.meshes.size());
    if (!r.ready) return;
    const int glyphsBefore = r.atlas.GetGlyphsCut();
    r.atlas.BeginFrame();

    const glm::ivec2 window = canvas.GetWindowSize();
    const CameraProjection projection(frame.camera, canvas);
    const Frustum frustum(projection.GetViewProjection());
    glViewport(0, 0, window.x, window.y);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    r.CollectMeshes(frame, frustum);
    const RenderLight& light = frame.light;
    r.meshProgram.Use();
    glUniformMatrix4fv(r.mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
    glUniform2f(r.mesh.viewport, static_cast<float>(window.x), static_cast<float>(window.y));
    glUniform1f(r.mesh.outlineWidth, frame.outline.width * canvas.GetScale());
    glUniform4fv(r.mesh.outlineColor, 1, glm::value_ptr(frame.outline.color));
    glUniform3fv(r.mesh.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    glUniform3fv(r.mesh.toLight, 1, glm::value_ptr(-glm::normalize(light.direction)));
    glUniform3fv(r.mesh.lightColor, 1, glm::value_ptr(ToLinear(light.color) * light.intensity));
    glUniform3fv(r.mesh.ambientSky, 1, glm::value_ptr(ToLinear(light.ambientSky)));
    glUniform3fv(r.mesh.ambientGround, 1, glm::value_ptr(ToLinear(light.ambientGround)));
    glUniform1f(r.mesh.rim, light.rim);
    r.SetFog(r.mesh.fogColor, r.mesh.fog, frame);

    // The game's world is mirrored into GL's eye space, so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    r.DrawMeshes(r.opaque, false);
    glCullFace(GL_FRONT);
    r.DrawMeshes(r.outlined, true);
    glCullFace(GL_BACK);
    r.DrawSky(frame, projection);

    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    r.meshProgram.Use();
    r.DrawMeshes(r.translucent, false);
    glDisable(GL_CULL_FACE);
    r.DrawBillboards(frame, frustum, projection);

    r.labels.Clear();
    r.ui.Clear();
    r.BuildLabels(frame, frustum, projection, canvas);
    r.BuildUi(frame, canvas);
    r.DrawQuads(frame, projection, canvas);

    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    r.stats.glyphsCut = r.atlas.GetGlyphsCut() - glyphsBefore;
}

}  // namespace dn
