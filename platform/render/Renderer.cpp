/*
 * Draws one frame of a 3D scene with OpenGL, then world labels and a 2D interface over it, from a
 * RenderFrame it only reads. Init builds the programs, vertex arrays and streaming buffers. Each
 * Draw sorts the meshes into CPU lists, culling against the view volume, and then draws cube
 * faces, opaque meshes, outlines, sky, translucent meshes, billboards, labels and interface in
 * that order. Impl holds the shared state: scratch vectors refilled each frame, buffers that grow
 * on demand, and one quad index buffer that faces, billboards, labels and interface all use.
 * Depth, blend, cull and vertex array state carries over between steps, so their order matters.
 */
#include "platform/render/Renderer.h"

#include "platform/render/GlName.h"

#include "platform/render/GlApi.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/render/CameraProjection.h"
#include "platform/render/CubeLattice.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/ScaledTarget.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/TextLayout.h"

namespace dn {
namespace {

// Per-instance data as the mesh shader reads it: the affine rows of the model matrix and a colour.
struct GpuInstance {
    // Three rows of four floats, the translation being the fourth of each row. The attribute setup
    // reads them at byte offsets 0, 16 and 32, so this array has to stay first in the struct.
    float rows[12];
    glm::u8vec4 color;
    glm::u8vec4 look;  // gloss, glow, grain
};
// 48 bytes of rows plus two colours of 4 bytes each. The row offsets are written out by hand where
// the attributes are set up, so a change of layout has to be carried there too.
static_assert(sizeof(GpuInstance) == 56);

// A corner of a single cube face as the face program reads it, laid out in the world.
struct FaceVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 centreSize;  // the cube's centre and edge
    glm::vec2 uv;          // -1..1 across the face
    glm::u8vec4 color;
    glm::u8vec4 look;
};

// A corner of a billboard. Billboards go to the GPU as quads, four corners each, not as instances: a CPU
// rasteriser sets up each instance as a draw of its own.
struct GpuBillboard {
    glm::vec2 corner;  // -0.5..0.5 across the puff
    glm::vec4 centreSize;
    glm::u8vec4 color;
};

// Clamps before scaling so that a channel outside 0..1 cannot wrap around in a byte: 1.5 becomes
// 255 and -0.2 becomes 0. Rounding makes 0.2 come out as 51 rather than depend on truncation.
glm::u8vec4 ToBytes(glm::vec4 color) {
    return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

// Approximates the sRGB curve with a plain power of 2.2, so 0.5 becomes about 0.22. Negative input
// is raised to zero first, because a fractional power of a negative number is not a number.
glm::vec3 ToLinear(glm::vec3 srgb) {
    return glm::pow(glm::max(srgb, glm::vec3(0.0f)), glm::vec3(2.2f));
}

// The fourth byte is spare and stays zero; it fills the attribute up to four bytes.
glm::u8vec4 LookBytes(const SurfaceLook& look) {
    return ToBytes(glm::vec4(look.gloss, look.glow, look.grain, 0.0f));
}

// Turns a game instance into the 56 bytes the GPU reads. It ignores the mesh kind and the outline
// flag: the caller picks the list, and so the program, by those.
GpuInstance PackInstance(const MeshInstance& instance) {
    GpuInstance out;
    const glm::mat4& m = instance.model;
    for (int row = 0; row < 3; ++row) {
        // glm stores matrices by column, so m[column][row] transposes while copying. The
        // translation in m[3] ends up in rows[3], rows[7] and rows[11]; the matrix's bottom row is
        // dropped, which assumes an affine model matrix.
        for (int column = 0; column < 4; ++column) out.rows[row * 4 + column] = m[column][row];
    }
    out.color = ToBytes(instance.color);
    out.look = LookBytes(instance.look);
    return out;
}

// The six planes of the view volume, normals pointing inwards, from the combined matrix.
struct Frustum {
    std::array<glm::vec4, 6> planes;

    explicit Frustum(const glm::mat4& viewProjection) {
        // glm indexes columns, so transposing makes t[i] the i-th row of the matrix. A point is
        // inside when -w <= x, y, z <= w in clip space, and each of these six inequalities is a
        // sum or difference of the last row and one other.
        const glm::mat4 t = glm::transpose(viewProjection);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        // Dividing by the normal's length turns the plane equation into a distance in world units.
        // SphereVisible compares that distance with a radius, which would be meaningless without
        // this.
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }

    // Rejects a sphere only when it lies wholly behind one plane. The test errs towards visible: a
    // sphere near a corner of the volume can be outside and still pass, which costs a draw but
    // never loses an object.
    bool SphereVisible(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        }
        return true;
    }
};

// Compares squared lengths of the three axis columns and takes one root at the end. Scales of 1, 2
// and 3 give 3, so a bounding radius multiplied by this still encloses a mesh that is stretched
// unevenly.
float LargestScale(const glm::mat4& m) {
    return std::sqrt(
        std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                  glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

// Grows a streaming buffer when needed, otherwise orphans it so the driver need not wait for last frame.
void Upload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
    // The vertex attributes remember the buffer bound when they were set up, so binding it here
    // for the upload leaves the current vertex array's layout alone.
    glBindBuffer(target, buffer);
    // Growing by at least half keeps a slowly rising count from reallocating to a new size every
    // frame: with 1000 bytes held and 1200 needed, the capacity becomes 1500.
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    // This runs on every upload, even when the size stays the same: passing null storage is what
    // detaches last frame's data. The following call then fills only the first bytes, so the tail
    // of the buffer is undefined and must not be drawn.
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Records the attribute in whichever vertex array and GL_ARRAY_BUFFER are bound at the call, so
// both have to be bound first. A divisor of 0 advances per vertex, 1 per instance.
void FloatAttribute(GLuint index, int count, std::size_t stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

// The GL_TRUE asks for normalised bytes, so the shader sees 255 as 1.0 and undoes ToBytes. It has
// the same binding precondition as FloatAttribute.
void ColorAttribute(GLuint index, std::size_t stride, std::size_t offset, GLuint divisor = 0) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_TRUE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, divisor);
}

// A lit mesh program and where its uniforms are.
struct MeshPass {
    ShaderProgram program;
    // A location of -1 makes the glUniform calls do nothing. That lets SetLighting set the same
    // list of uniforms on each variant, whichever of them its defines leave in use.
    int viewProjection = -1, cameraPosition = -1, toLight = -1, lightColor = -1, ambientSky = -1,
        ambientGround = -1, rim = -1, fogColor = -1, fog = -1, pixelsPerUnit = -1, toFill = -1,
        fillColor = -1, shadow = -1, shadowDepthStrength = -1, vignette = -1;

    // Variants share one pair of shader sources and differ in the defines put into them. On
    // failure the locations are left as they were, and Impl::Build gives up.
    bool Build(const char* name, const char* defines) {
        if (!program.Build(name, shaders::kMeshVertex, shaders::kMeshFragment, defines)) return false;
        const ShaderProgram& p = program;
        viewProjection = p.Uniform("uViewProjection");
        cameraPosition = p.Uniform("uCameraPosition");
        toLight = p.Uniform("uToLight");
        lightColor = p.Uniform("uLightColor");
        ambientSky = p.Uniform("uAmbientSky");
        ambientGround = p.Uniform("uAmbientGround");
        rim = p.Uniform("uRim");
        fogColor = p.Uniform("uFogColor");
        fog = p.Uniform("uFog");
        pixelsPerUnit = p.Uniform("uPixelsPerUnit");
        toFill = p.Uniform("uToFill");
        fillColor = p.Uniform("uFillColor");
        shadow = p.Uniform("uShadow");
        shadowDepthStrength = p.Uniform("uShadowDepthStrength");
        vignette = p.Uniform("uVignette");
        return true;
    }
};
struct OutlineUniforms {
    // Filled by position in Impl::Build, so the order of these names has to match the order of the
    // lookups there. The sky and billboard structs below work the same way.
    int viewProjection, outlineWidth, viewport, outlineColor;
};
struct SkyUniforms {
    int inverseViewProjection, cameraPosition, top, horizon, bottom, toLight, sunColor, sunDisc, grid;
};
struct BillboardUniforms {
    int viewProjection, right, up, cameraPosition, fogColor, fog;
};
// A quad program and where its uniforms are; a program without one of them has -1 there.
struct QuadPass {
    ShaderProgram program;
    int matrix = -1, atlas = -1, cameraPosition = -1, fogColor = -1, fog = -1;

    // The interface's programs and the label program are all built here from one source pair; the
    // defines choose between glyph, panel, one sprite shape and world placement.
    bool Build(const char* name, const char* defines) {
        if (!program.Build(name, shaders::kQuadVertex, shaders::kQuadFragment, defines)) return false;
        matrix = program.Uniform("uMatrix");
        atlas = program.Uniform("uAtlas");
        cameraPosition = program.Uniform("uCameraPosition");
        fogColor = program.Uniform("uFogColor");
        fog = program.Uniform("uFog");
        return true;
    }
};

// Cubes up to this edge get the rim light and face rims; a bigger one (a wall, the ground) is drawn
// without either.
// A world label smaller than this on screen (its font size, in reference pixels) is not drawn: the
// interface's own smallest text, 12 CSS px on a 390-px-wide phone.
constexpr float kMinLabelReferencePixels = 33.0f;

// A world label as it lands on screen this frame.
struct PlacedLabel {
    WorldText label;
    // Font height in window pixels at the label's depth. It decides whether the label is legible,
    // which labels claim their place first, and the size its glyphs are laid out at.
    float pixelHeight = 0.0f;
    std::optional<glm::vec4> box;  // window pixels; none when its edges could not be projected
    // Set by the overlap pass in BuildLabels; until then a placed label is only a candidate.
    bool drawn = false;
};

// Longest edge, in world units, of a cube that counts as small. An opaque axis-aligned cube up to
// this goes through the lattice as single faces; above it, Collect sends a cube to the large cube
// list and its plain program.
constexpr float kDetailedCubeLimit = 3.0f;

// The draw lists: one per mesh kind, and one more for the big cubes.
constexpr int kListCount = kMeshKindCount + 1;
// Takes the index just after the last mesh kind, so the big cubes are also the last list
// DrawMeshes goes through.
constexpr int kLargeCubeList = kMeshKindCount;
using DrawLists = std::array<std::vector<GpuInstance>, kListCount>;

// Both cube lists map to the same kind, so the large cube list gets its own buffers holding the
// same geometry.
MeshKind KindOfList(int list) {
    return list == kLargeCubeList ? MeshKind::Cube : static_cast<MeshKind>(list);
}

// A mesh with at most this many vertices (a cube, a prism, a plane) is drawn as one batch of copies laid out
// one after another, not as instances: a CPU rasteriser sets up each instance as a draw of its own, which
// costs far more than a small mesh's few vertices.
constexpr std::size_t kBatchedMeshVertices = 64;

// One vertex of a batched copy: the mesh's vertex with its instance's data beside it, read by the same
// program as an instance is (divisor 0 instead of 1).
struct BatchVertex {
    MeshVertex vertex;
    GpuInstance instance;
};

struct MeshBuffers {
    GlVertexArray vao;
    GlBuffer vertices, indices, instances;
    // Indices of one copy of the mesh: what a single instance draws.
    GLsizei indexCount = 0;
    // Bounding radius of the unscaled mesh; culling multiplies it by the instance's largest scale.
    float radius = 0.0f;
    // Bytes allocated in the instance buffer. It has to return to 0 together with the buffer, or
    // Upload would take a new buffer for one already grown.
    std::size_t capacity = 0;
    // Batched meshes only: the mesh's own data, and the batch's buffers.
    std::vector<MeshVertex> meshVertices;
    // Sixteen-bit indices into a single copy. DrawBatch adds each copy's offset and widens them to
    // 32 bits.
    std::vector<std::uint16_t> meshIndices;
    GlVertexArray batchVao;
    GlBuffer batchVertices, batchIndices;
    std::size_t batchCapacity = 0;
    std::size_t batchCopies = 0;  // copies the batch's index buffer holds
    std::vector<BatchVertex> batchScratch;
};

// Builds the instanced layout first: vertices at locations 0, 1 and 6, instance data at 2 to 5 and
// 7. A small mesh then gets a second vertex array with the same locations fed from BatchVertex, so
// one program can draw either way.
void CreateMeshBuffers(const MeshGeometry& geometry, MeshBuffers& buffers) {
    buffers.indexCount = static_cast<GLsizei>(geometry.indices.size());
    buffers.radius = geometry.boundingRadius;
    buffers.vao = GlVertexArray::Make();
    glBindVertexArray(buffers.vao);
    buffers.vertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    FloatAttribute(6, 3, sizeof(MeshVertex), offsetof(MeshVertex, outward));
    buffers.indices = GlBuffer::Make();
    // The element buffer binding belongs to the bound vertex array, so this has to happen while
    // vao is bound. Drawing later needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint16_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    // No storage is given here: capacity starts at 0, so the first Upload allocates it.
    buffers.instances = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, buffers.instances);
    for (int row = 0; row < 3; ++row) FloatAttribute(2 + row, 4, sizeof(GpuInstance), row * 16, 1);
    ColorAttribute(5, sizeof(GpuInstance), offsetof(GpuInstance, color), 1);
    ColorAttribute(7, sizeof(GpuInstance), offsetof(GpuInstance, look), 1);

    // Leaving here keeps batchVao empty, and DrawMeshes takes that as the sign to draw the mesh
    // instanced.
    if (geometry.vertices.size() > kBatchedMeshVertices) return;
    buffers.meshVertices = geometry.vertices;
    buffers.meshIndices = geometry.indices;
    buffers.batchVao = GlVertexArray::Make();
    glBindVertexArray(buffers.batchVao);
    buffers.batchVertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, buffers.batchVertices);
    // Each vertex of a batch carries its own copy of the instance data, so offsets are those of
    // the inner struct plus where that struct starts, and the divisor stays 0.
    constexpr std::size_t kMesh = offsetof(BatchVertex, vertex), kInstance = offsetof(BatchVertex, instance);
    FloatAttribute(0, 3, sizeof(BatchVertex), kMesh + offsetof(MeshVertex, position));
    FloatAttribute(1, 3, sizeof(BatchVertex), kMesh + offsetof(MeshVertex, normal));
    FloatAttribute(6, 3, sizeof(BatchVertex), kMesh + offsetof(MeshVertex, outward));
    for (int row = 0; row < 3; ++row) FloatAttribute(2 + row, 4, sizeof(BatchVertex), kInstance + row * 16);
    ColorAttribute(5, sizeof(BatchVertex), kInstance + offsetof(GpuInstance, color));
    ColorAttribute(7, sizeof(BatchVertex), kInstance + offsetof(GpuInstance, look));
    buffers.batchIndices = GlBuffer::Make();
    // Bound while batchVao is current, so the array keeps it. DrawBatch relies on that when it
    // fills GL_ELEMENT_ARRAY_BUFFER without binding a buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.batchIndices);
}

// Draws the list's instances of a small mesh as one batch of copies.
void DrawBatch(MeshBuffers& buffers, const std::vector<GpuInstance>& list) {
    const std::size_t perCopy = buffers.meshVertices.size();
    // Clearing keeps the memory, so after the first few frames the copies are laid out without
    // allocating. The size is the number of instances times the mesh's vertices.
    buffers.batchScratch.clear();
    for (const GpuInstance& instance : list)
        for (const MeshVertex& vertex : buffers.meshVertices)
            buffers.batchScratch.push_back({vertex, instance});
    glBindVertexArray(buffers.batchVao);
    // The indices depend only on the number of copies, not on the instances, so they are rebuilt
    // only when more copies are needed than before. At least doubling keeps that rare: going from
    // 10 copies to 11 builds 20.
    if (list.size() > buffers.batchCopies) {
        buffers.batchCopies = std::max(list.size(), buffers.batchCopies * 2);
        std::vector<std::uint32_t> indices;
        indices.reserve(buffers.batchCopies * buffers.meshIndices.size());
        for (std::size_t copy = 0; copy < buffers.batchCopies; ++copy)
            for (const std::uint16_t index : buffers.meshIndices)
                indices.push_back(static_cast<std::uint32_t>(copy * perCopy + index));
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }
    // The vertex array has to be bound before the index upload above, while this vertex upload
    // names its buffer itself.
    Upload(GL_ARRAY_BUFFER, buffers.batchVertices, buffers.batchCapacity, buffers.batchScratch.data(),
           buffers.batchScratch.size() * sizeof(BatchVertex));
    // The index buffer may describe more copies than are in use; the count stops the draw at the
    // last copy uploaded this frame.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(list.size() * buffers.meshIndices.size()),
                   GL_UNSIGNED_INT, nullptr);
}

// Buffers of one game-built mesh: its vertices change when the game changes them, its triangles rarely.
struct CustomBuffers {
    MeshBuffers buffers;
    // Compared with the mesh's own version to decide on sending it again. A new entry holds 0, so
    // a mesh is first sent when its version is something else.
    std::uint64_t version = 0;    // of the mesh as last sent
    std::uint64_t lastFrame = 0;  // last frame that drew it; long unused ones are freed
    // Sizes of what the buffers hold now. As long as the vertex count stays the same, a change is
    // written into the existing storage.
    std::size_t vertexCount = 0;
    std::size_t triangleIndices = 0;
};

// Sets up only names and layout, with the same attribute locations as CreateMeshBuffers so that
// the round and outline programs can draw it. The storage for vertices and indices comes from
// PrepareCustomMeshes, and the indices are 32-bit there.
void CreateCustomBuffers(CustomBuffers& custom) {
    MeshBuffers& b = custom.buffers;
    b.vao = GlVertexArray::Make();
    glBindVertexArray(b.vao);
    b.vertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    FloatAttribute(6, 3, sizeof(MeshVertex), offsetof(MeshVertex, outward));
    b.indices = GlBuffer::Make();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    b.instances = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    for (int row = 0; row < 3; ++row) FloatAttribute(2 + row, 4, sizeof(GpuInstance), row * 16, 1);
    ColorAttribute(5, sizeof(GpuInstance), offsetof(GpuInstance, color), 1);
    ColorAttribute(7, sizeof(GpuInstance), offsetof(GpuInstance, look), 1);
}

}  // namespace

struct Renderer::Impl {
    // True only between a successful Build and the next Destroy. Draw does nothing but reset the
    // statistics while it is false.
    bool ready = false;
    MeshPass cubePass, plainCubePass, facePass, roundPass;
    ShaderProgram outlineProgram, skyProgram, billboardProgram;
    OutlineUniforms outline{};
    SkyUniforms sky{};
    BillboardUniforms billboard{};
    QuadPass labelPass;
    std::array<QuadPass, kQuadProgramCount> quadPasses;  // by ProgramForShape

    std::array<MeshBuffers, kListCount> meshes;
    // Entries are made on first use and dropped after long disuse. Pointers to them stay good when
    // the map grows, since an unordered_map does not move its elements on a rehash.
    std::unordered_map<std::uint64_t, CustomBuffers> custom;  // by Mesh::id
    std::vector<MeshVertex> customVertices;                   // scratch for a re-sent mesh
    // Points into the frame being drawn and into custom, so it is valid only within the Draw that
    // filled it.
    std::vector<std::pair<const CustomMeshInstance*, CustomBuffers*>> customInView;
    std::uint64_t frameNumber = 0;
    GlVertexArray skyVao, billboardVao;
    GlBuffer billboardVertices;
    std::size_t billboardCapacity = 0;
    GlVertexArray quadVao;
    GlBuffer quadVertices, quadIndices;
    std::size_t quadCapacity = 0;
    // How many quads the shared index buffer covers. It is a count of quads, not of indices or
    // bytes.
    int quadIndexQuads = 0;

    // Indexed by list number, not by mesh kind alone: the last slot is for big cubes. Collect
    // fills all three; small lattice cubes reach only the outlined one.
    DrawLists opaque, translucent, outlined;
    // The frame's opaque axis-aligned cubes, and those of them in view with their edge lengths.
    CubeLattice lattice;
    // The instance pointers refer to the current frame's meshes and must not be read after the
    // Draw that collected them.
    std::vector<std::pair<const MeshInstance*, float>> latticeInView;
    // The faces of those cubes that are drawn, towards the eye and not covered: four corners each, drawn
    // in one batch (as instances, a CPU rasteriser pays per instance), with the interface's quad indices.
    std::vector<FaceVertex> faces;
    GlVertexArray faceVao;
    GlBuffer faceVertices;
    std::size_t faceCapacity = 0;
    std::vector<GpuBillboard> billboards;
    std::vector<std::uint32_t> indexScratch;
    GlyphAtlas atlas;
    // Constructed from the atlas, so the atlas has to be declared before it: members are
    // initialised in the order of declaration.
    TextLayout layout{atlas};
    // Filled separately but uploaded into one buffer, labels first. Quad numbers in the ui batch
    // therefore need the label count added before drawing.
    QuadBatch labels, ui;
    std::vector<glm::vec4> hudBoxes;        // min x, min y, max x, max y in window pixels
    int depthTestedLabelQuads = 0;          // the labels' quads before the first one on top of the scene
    std::vector<glm::vec4> labelBoxes;      // of the labels drawn, in window pixels
    std::vector<PlacedLabel> placedLabels;  // this frame's, reused
    std::vector<size_t> labelOrder;
    // Unknown sprite names already warned about, so that an element drawn every frame logs once.
    std::unordered_set<std::string> reportedSprites;
    RenderStats stats;
    ScaledTarget target;        // the 3D view's own pixels while it draws below the window's size
    float worldScale = 1.0f;    // asked for by SetWorldScale
    glm::ivec2 viewSize{1, 1};  // the pixels the 3D view draws into this frame

    bool Build(const RendererConfig& config);
    void Destroy();
    void CollectMeshes(const RenderFrame& frame, const Frustum& frustum);
    void Collect(const MeshInstance& instance, float largestScale);
    void AddFaces(glm::vec3 centre, float size, glm::u8vec4 color, glm::u8vec4 look, unsigned shown);
    // Sends the meshes that changed since they were last sent, once each, and lists those in view.
    void PrepareCustomMeshes(const RenderFrame& frame, const Frustum& frustum);
    void DrawCustomMeshes(bool outlines);
    void DrawFaces();
    void DrawSky(const RenderFrame& frame, const CameraProjection& projection);
    void SetLighting(const MeshPass& pass, const RenderFrame& frame,
                     const CameraProjection& projection) const;
    // Each kind's list with the program for its kind (the outline program when outline is set).
    void DrawMeshes(const DrawLists& lists, bool outline);
    void DrawBillboards(const RenderFrame& frame, const Frustum& frustum, const CameraProjection& projection);
    // Where one label lands on screen, moved in from an edge it would cross; nothing when it is out of
    // sight, too small to read or under the interface.
    std::optional<PlacedLabel> PlaceLabel(const WorldText& authored, const CameraProjection& projection,
                                          const Frustum& frustum, glm::vec3 right, glm::vec3 up,
                                          float pixelsPerUnit, glm::vec2 window, float minPixelHeight);
    void BuildLabels(const RenderFrame& frame, const Frustum& frustum, const CameraProjection& projection,
                     const ScreenCanvas& canvas);
    void BuildUi(const RenderFrame& frame, const ScreenCanvas& canvas);
    // Sends the labels' and the interface's quads in one buffer; the draws below take their parts of it.
    void UploadQuads();
    // The labels the scene can hide (depth tested, so drawn with the scene), or those on top of it.
    void DrawLabels(const RenderFrame& frame, const CameraProjection& projection, bool onTop);
    void DrawUi(const ScreenCanvas& canvas);
    void EnsureQuadIndices(int quads);
    void SetFog(int colorLocation, int fogLocation, const RenderFrame& frame) const;
};

bool Renderer::Impl::Build(const RendererConfig& config) {
    // The chain stops at the first program that fails to build. Init then calls Destroy, so
    // programs built earlier in the chain are cleaned up too.
    if (!cubePass.Build("cube", "#define CUBE\n") ||
        !plainCubePass.Build("plain cube", "#define CUBE\n#define PLAIN\n") ||
        !facePass.Build("face", "#define CUBE\n#define FACES\n") || !roundPass.Build("mesh", "") ||
        !outlineProgram.Build("outline", shaders::kMeshVertex, shaders::kMeshFragment, "#define OUTLINE\n") ||
        !skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) ||
        !billboardProgram.Build("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment) ||
        !labelPass.Build("label", "#define GLYPH\n#define WORLD\n") ||
        !quadPasses[kGlyphProgram].Build("text", "#define GLYPH\n") ||
        !quadPasses[kPanelProgram].Build("panel", "#define PANEL\n")) {
        return false;
    }
    // One program per sprite shape, with the shape's number compiled in. The loop needs the
    // enumerators from Circle to kLastSprite to be consecutive, and ProgramForShape to give each
    // an index within quadPasses.
    for (int shape = static_cast<int>(QuadShape::Circle); shape <= static_cast<int>(QuadShape::kLastSprite);
         ++shape) {
        const std::string defines = "#define SPRITE " + std::to_string(shape) + "\n";
        if (!quadPasses[ProgramForShape(static_cast<QuadShape>(shape))].Build("sprite", defines.c_str()))
            return false;
    }
    const auto& o = outlineProgram;
    // These lists initialise the structs by position, so their order must follow the members'
    // order in OutlineUniforms, SkyUniforms and BillboardUniforms. A swap would compile and send
    // values to the wrong uniforms.
    outline = {o.Uniform("uViewProjection"), o.Uniform("uOutlineWidth"), o.Uniform("uViewport"),
               o.Uniform("uOutlineColor")};
    const auto& s = skyProgram;
    sky = {s.Uniform("uInverseViewProjection"),
           s.Uniform("uCameraPosition"),
           s.Uniform("uTop"),
           s.Uniform("uHorizon"),
           s.Uniform("uBottom"),
           s.Uniform("uToLight"),
           s.Uniform("uSunColor"),
           s.Uniform("uSunDisc"),
           s.Uniform("uGrid")};
    const auto& b = billboardProgram;
    billboard = {b.Uniform("uViewProjection"), b.Uniform("uRight"),    b.Uniform("uUp"),
                 b.Uniform("uCameraPosition"), b.Uniform("uFogColor"), b.Uniform("uFog")};

    for (int list = 0; list < kListCount; ++list)
        CreateMeshBuffers(BuildMeshGeometry(KindOfList(list)), meshes[list]);

    // Has no attributes: the sky is drawn without vertex data, but a vertex array still has to be
    // bound for a draw.
    skyVao = GlVertexArray::Make();

    billboardVao = GlVertexArray::Make();
    // Gets no index buffer here, since quadIndices does not exist yet; DrawBillboards attaches it.
    glBindVertexArray(billboardVao);
    billboardVertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, billboardVertices);
    FloatAttribute(0, 2, sizeof(GpuBillboard), offsetof(GpuBillboard, corner));
    FloatAttribute(1, 4, sizeof(GpuBillboard), offsetof(GpuBillboard, centreSize));
    ColorAttribute(2, sizeof(GpuBillboard), offsetof(GpuBillboard, color));

    quadVao = GlVertexArray::Make();
    glBindVertexArray(quadVao);
    quadVertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices);
    FloatAttribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
    FloatAttribute(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    FloatAttribute(2, 2, sizeof(QuadVertex), offsetof(QuadVertex, size));
    ColorAttribute(3, sizeof(QuadVertex), offsetof(QuadVertex, color));
    FloatAttribute(4, 4, sizeof(QuadVertex), offsetof(QuadVertex, params));
    FloatAttribute(5, 4, sizeof(QuadVertex), offsetof(QuadVertex, extra));
    quadIndices = GlBuffer::Make();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    // Needs quadVao bound, since it attaches the index buffer to the current vertex array.
    // Starting with 1024 quads, or 6144 indices, covers small frames without regrowing.
    EnsureQuadIndices(1024);

    faceVao = GlVertexArray::Make();
    glBindVertexArray(faceVao);
    faceVertices = GlBuffer::Make();
    glBindBuffer(GL_ARRAY_BUFFER, faceVertices);
    FloatAttribute(0, 3, sizeof(FaceVertex), offsetof(FaceVertex, position));
    FloatAttribute(1, 3, sizeof(FaceVertex), offsetof(FaceVertex, normal));
    FloatAttribute(2, 4, sizeof(FaceVertex), offsetof(FaceVertex, centreSize));
    FloatAttribute(3, 2, sizeof(FaceVertex), offsetof(FaceVertex, uv));
    // Colour and look sit at locations 5 and 7 as in the mesh layouts, while 2 and 3 carry the
    // cube's centre and the face coordinates where those have matrix rows.
    ColorAttribute(5, sizeof(FaceVertex), offsetof(FaceVertex, color));
    ColorAttribute(7, sizeof(FaceVertex), offsetof(FaceVertex, look));
    // Shares the quad indices with the interface. The binding is stored in faceVao, and later
    // growth refills the same buffer, so it stays correct.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    // Unbinds so that an element buffer bound by the setup that follows cannot replace the one
    // stored in faceVao.
    glBindVertexArray(0);

    // A configured folder wins; the search runs only when none is given.
    atlas.Init(config.fontDir.empty() ? GlyphAtlas::FindFontFolder() : config.fontDir);
    atlas.SetScriptFontFolder(config.scriptFontDir);
    // Without the stretch pass the view always draws at the window's size.
    if (!target.Build()) DN_WARN("render: the 3D view cannot draw below the window's resolution here");

    // GL keeps an error until it is read, so this one check covers the whole setup above it.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        DN_ERROR("render: setting up GL objects failed with GL error 0x%04X", error);
        return false;
    }
    return true;
}

// Releases the GL objects and also resets every size that describes them, so that a later Build
// starts from nothing. It is also used after a Build that stopped halfway.
void Renderer::Impl::Destroy() {
    for (MeshBuffers& buffers : meshes) buffers = {};
    // Dropping the entries forgets the versions sent, so after another Init the game's meshes are
    // uploaded again.
    custom.clear();
    faceVao.Reset();
    faceVertices.Reset();
    faceCapacity = 0;
    for (GlVertexArray* vao : {&skyVao, &billboardVao, &quadVao}) vao->Reset();
    for (GlBuffer* buffer : {&billboardVertices, &quadVertices, &quadIndices}) buffer->Reset();
    billboardCapacity = quadCapacity = 0;
    // Without this reset EnsureQuadIndices would return early after a rebuild and leave the new
    // index buffer empty.
    quadIndexQuads = 0;
    atlas.Shutdown();
    cubePass.program.Destroy();
    plainCubePass.program.Destroy();
    facePass.program.Destroy();
    roundPass.program.Destroy();
    outlineProgram.Destroy();
    skyProgram.Destroy();
    billboardProgram.Destroy();
    labelPass.program.Destroy();
    for (QuadPass& pass : quadPasses) pass.program.Destroy();
    target.Destroy();
}

// Makes the shared index buffer cover at least this many quads. The new indices repeat the old
// ones and continue them, so quads drawn with the smaller buffer keep the same indices. When it
// does grow, it binds the buffer to whichever vertex array is current.
void Renderer::Impl::EnsureQuadIndices(int quads) {
    if (quads <= quadIndexQuads) return;
    // At least doubling keeps growth rare: 1500 quads wanted with 1024 held gives 2048.
    quadIndexQuads = std::max(quads, quadIndexQuads * 2);
    indexScratch.resize(static_cast<std::size_t>(quadIndexQuads) * 6);
    for (int q = 0; q < quadIndexQuads; ++q) {
        const std::uint32_t base = static_cast<std::uint32_t>(q) * 4;
        // Two triangles sharing the diagonal from corner 0 to corner 2. Quad 2 starts at vertex 8
        // and gives 8, 9, 10, 8, 10, 11, so a quad's corners have to be listed going round it.
        const std::uint32_t pattern[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::memcpy(&indexScratch[static_cast<std::size_t>(q) * 6], pattern, sizeof pattern);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(std::uint32_t)), indexScratch.data(),
                 GL_STATIC_DRAW);
}

// Writes to the program in use, so the caller has to select the one the locations belong to first.
void Renderer::Impl::SetFog(int colorLocation, int fogLocation, const RenderFrame& frame) const {
    const RenderAtmosphere& a = frame.atmosphere;
    glUniform3fv(colorLocation, 1, glm::value_ptr(ToLinear(a.skyHorizon)));
    // Keeps the end beyond the start, so the fog's range never has zero or negative length: a
    // start and end of 50 give an end just above 50.
    glUniform3f(fogLocation, a.fogStart, std::max(a.fogEnd, a.fogStart + 1e-3f),
                std::clamp(a.fogAmount, 0.0f, 1.0f));
}

// Works in two passes. The first culls the instances and sorts each into the lattice or, through
// Collect, into a draw list; the second asks the lattice which faces are covered. The split is
// needed because a cube's neighbours may come later in the frame than the cube itself.
void Renderer::Impl::CollectMeshes(const RenderFrame& frame, const Frustum& frustum) {
    for (int list = 0; list < kListCount; ++list) {
        opaque[list].clear();
        translucent[list].clear();
        outlined[list].clear();
    }
    lattice.Clear();
    latticeInView.clear();
    faces.clear();
    for (const MeshInstance& instance : frame.meshes) {
        const auto kind = static_cast<int>(instance.mesh);
        // Skips unknown kinds before the number is used as an index into meshes, and instances
        // that are fully transparent.
        if (kind < 0 || kind >= kMeshKindCount || instance.color.a <= 0.0f) continue;
        const glm::vec3 centre(instance.model[3]);
        const float scale = LargestScale(instance.model);
        const float radius = meshes[kind].radius * scale;
        const bool opaqueCube = instance.mesh == MeshKind::Cube && instance.color.a >= 1.0f;
        // An opaque cube just outside the view can still hide the face of a neighbour inside it. Most of a
        // deep mine is out of view, so this one test is all most instances cost.
        if (!frustum.SphereVisible(centre, opaqueCube ? radius + scale : radius)) continue;
        if (opaqueCube) {
            // A cube gets a size here only if it fits the lattice. One that does not, or that is
            // larger than the limit, falls through to the ordinary lists and covers no neighbour's
            // faces.
            const std::optional<float> size = LatticeCubeSize(instance.model);
            if (size && *size <= kDetailedCubeLimit) {
                lattice.Add(centre, *size);
                // The second, tighter test: the cube has already been entered as a possible cover,
                // but only one that is itself in view gets faces.
                if (frustum.SphereVisible(centre, radius)) latticeInView.emplace_back(&instance, *size);
                continue;
            }
            // The first test let opaque cubes through with a wider radius, so those going to the
            // ordinary lists are tested again with their true one.
            if (!frustum.SphereVisible(centre, radius)) continue;
        }
        Collect(instance, scale);
    }
    // Of these cubes only the faces towards the eye that no neighbour covers are drawn, each on its own:
    // inside the mine's packed blocks most cubes have none, and the rest one or two.
    const glm::vec3 eye = frame.camera.position;
    for (const auto& [instance, size] : latticeInView) {
        const glm::vec3 centre(instance->model[3]);
        // Each bit stands for one face, numbered as in AddFaces. With bits 0 and 2 towards the eye
        // and bit 2 covered, 0b000101 & ~0b000100 leaves only face 0.
        const unsigned shown = FacesTowards(centre, size, eye) & ~lattice.CoveredFaces(centre, size);
        // Comes before the check for hidden cubes, so an outlined cube keeps its outline even when
        // none of its faces is drawn. The outline uses the whole cube mesh, not single faces.
        if (instance->outline) {
            outlined[static_cast<int>(MeshKind::Cube)].push_back(PackInstance(*instance));
            ++stats.outlinesDrawn;
        }
        if (shown == 0) {
            ++stats.cubesHidden;
            continue;
        }
        AddFaces(centre, size, ToBytes(instance->color), LookBytes(instance->look), shown);
        ++stats.instancesDrawn;
    }
    // Each face adds four corners. No other code adds to this list, so the division is exact.
    stats.facesDrawn = static_cast<int>(faces.size() / 4);
}

void Renderer::Impl::AddFaces(glm::vec3 centre, float size, glm::u8vec4 color, glm::u8vec4 look,
                              unsigned shown) {
    // Cubes swell a hair so pieces packed edge to edge leave no pinholes where their corners meet.
    const float half = size * 0.5f * 1.004f;
    // Carries the true edge, not the swollen one, so the shader gets the cube's nominal size.
    const glm::vec4 centreSize(centre, size);
    constexpr glm::vec2 kCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int face = 0; face < 6; ++face) {
        if (!(shown & (1u << face))) continue;
        // Faces go in pairs by axis: 0 and 1 are +x and -x, 2 and 3 are +y and -y, 4 and 5 are +z
        // and -z. Face 3 gives axis 1 with normal (0, -1, 0), the tangent along z and the
        // bitangent along x.
        const int axis = face >> 1;
        glm::vec3 normal(0.0f), tangent(0.0f), bitangent(0.0f);
        normal[axis] = (face & 1) == 0 ? 1.0f : -1.0f;
        tangent[(axis + 1) % 3] = 1.0f;
        bitangent[(axis + 2) % 3] = 1.0f;
        for (const glm::vec2 corner : kCorners) {
            // All three directions have unit length, so each corner is one half edge out along the
            // normal and one half edge to either side. A cube of edge 2 at the origin has its face
            // corners at 1.004 on each axis, plus or minus.
            const glm::vec3 position = centre + (normal + tangent * corner.x + bitangent * corner.y) * half;
            faces.push_back({position, normal, centreSize, corner, color, look});
        }
    }
}

void Renderer::Impl::DrawFaces() {
    if (faces.empty()) return;
    const int quads = static_cast<int>(faces.size() / 4);
    facePass.program.Use();
    // Only faces towards the eye are listed, so none needs culling (and their winding is whichever).
    glDisable(GL_CULL_FACE);
    // Comes before EnsureQuadIndices, which may bind the index buffer to the current vertex array.
    glBindVertexArray(faceVao);
    EnsureQuadIndices(quads);
    Upload(GL_ARRAY_BUFFER, faceVertices, faceCapacity, faces.data(), faces.size() * sizeof(FaceVertex));
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    // Restores culling for the meshes that Draw sends next.
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
}

// Files one instance that has passed culling. The outlined list gets a second copy, because an
// outlined mesh is drawn in its own colours and again by the outline program.
void Renderer::Impl::Collect(const MeshInstance& instance, float largestScale) {
    int kind = static_cast<int>(instance.mesh);
    // Reached by translucent cubes, by cubes outside the lattice's terms and by big ones; only the
    // big ones change lists.
    if (instance.mesh == MeshKind::Cube && largestScale > kDetailedCubeLimit) kind = kLargeCubeList;
    const GpuInstance packed = PackInstance(instance);
    if (instance.outline) outlined[kind].push_back(packed);
    (instance.color.a < 1.0f ? translucent : opaque)[kind].push_back(packed);
    ++stats.instancesDrawn;
    stats.outlinesDrawn += instance.outline ? 1 : 0;
}

void Renderer::Impl::PrepareCustomMeshes(const RenderFrame& frame, const Frustum& frustum) {
    // Counted up before use, so the first frame is number 1 and the 0 in a new entry never looks
    // like the current frame.
    ++frameNumber;
    customInView.clear();
    for (const CustomMeshInstance& instance : frame.customMeshes) {
        const Mesh* mesh = instance.mesh.get();
        if (!mesh || mesh->triangles().empty() || instance.color.a <= 0.0f) continue;
        CustomBuffers& entry = custom[mesh->id()];
        if (entry.buffers.vao == 0) CreateCustomBuffers(entry);
        // Once an entry is marked with this frame's number, further instances of the same mesh
        // skip the version check.
        if (entry.lastFrame != frameNumber && entry.version != mesh->version()) {
            const auto& positions = mesh->vertices();
            const auto& normals = mesh->normals();
            customVertices.resize(positions.size());
            for (std::size_t i = 0; i < positions.size(); ++i) {
                // A vertex without a normal gets one pointing up. The same vector serves as the
                // outward direction, the third vertex attribute.
                const glm::vec3 n = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
                customVertices[i] = {positions[i], n, n};
            }
            // The vertex array has to be current before the index upload below, since that binding
            // is stored in it.
            glBindVertexArray(entry.buffers.vao);
            glBindBuffer(GL_ARRAY_BUFFER, entry.buffers.vertices);
            const auto bytes = static_cast<GLsizeiptr>(customVertices.size() * sizeof(MeshVertex));
            // A different vertex count needs new storage; with the same count the data is
            // overwritten in place.
            if (entry.vertexCount != positions.size()) {
                glBufferData(GL_ARRAY_BUFFER, bytes, customVertices.data(), GL_DYNAMIC_DRAW);
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, customVertices.data());
            }
            if (entry.triangleIndices != mesh->triangles().size() || entry.vertexCount != positions.size()) {
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.buffers.indices);
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(mesh->triangles().size() * sizeof(std::uint32_t)),
                             mesh->triangles().data(), GL_STATIC_DRAW);
            }
            entry.vertexCount = positions.size();
            entry.triangleIndices = mesh->triangles().size();
            entry.buffers.indexCount = static_cast<GLsizei>(entry.triangleIndices);
            entry.buffers.radius = mesh->boundingRadius();
            entry.version = mesh->version();
            ++stats.meshUploads;
        }
        // Marked before the visibility test, so a mesh that is submitted but out of view keeps its
        // buffers.
        entry.lastFrame = frameNumber;
        const float radius = entry.buffers.radius * LargestScale(instance.model);
        if (!frustum.SphereVisible(glm::vec3(instance.model[3]), radius)) continue;
        customInView.emplace_back(&instance, &entry);
        ++stats.instancesDrawn;
        stats.outlinesDrawn += instance.outline ? 1 : 0;
    }
    // A mesh no frame has drawn for a while belongs to an object that is gone.
    for (auto it = custom.begin(); it != custom.end();) {
        // An entry last marked in frame 100 is erased in frame 221. Entries in customInView were
        // marked in this frame, so this loop cannot leave a dangling pointer there.
        if (frameNumber - it->second.lastFrame > 120) {
            it = custom.erase(it);
        } else {
            ++it;
        }
    }
}

// Draws each visible game-built mesh with a call of its own. Called once for surfaces and once for
// outlines; the uniforms of both programs have to be set beforehand.
void Renderer::Impl::DrawCustomMeshes(bool outlines) {
    if (customInView.empty()) return;
    (outlines ? outlineProgram : roundPass.program).Use();
    // A dented surface can fold over and show its inside, so both faces are drawn.
    if (!outlines) glDisable(GL_CULL_FACE);
    for (const auto& [instance, entry] : customInView) {
        if (outlines && !instance->outline) continue;
        // The sphere kind is a filler that PackInstance does not read. The look is left at its
        // default, since none is taken from the custom instance.
        const GpuInstance packed = PackInstance(
            MeshInstance{MeshKind::Sphere, instance->model, instance->color, instance->outline, {}});
        MeshBuffers& buffers = entry->buffers;
        glBindVertexArray(buffers.vao);
        Upload(GL_ARRAY_BUFFER, buffers.instances, buffers.capacity, &packed, sizeof packed);
        // An instanced draw with a count of one, because the layout reads the matrix and colours
        // with divisor 1. The indices are 32-bit, unlike those of the built-in meshes.
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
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
    // The light's direction is the way it travels; the shader wants the way towards it, hence the
    // minus. The direction must not be zero, as normalising would then divide by zero.
    glUniform3fv(sky.toLight, 1, glm::value_ptr(-glm::normalize(frame.light.direction)));
    const glm::vec3 sun = ToLinear(frame.light.color) * frame.light.intensity;
    glUniform3fv(sky.sunColor, 1, glm::value_ptr(sun));
    // The disc is added after gamma encoding, so it takes the encoded colour.
    glUniform3fv(sky.sunDisc, 1, glm::value_ptr(glm::pow(sun * 0.8f, glm::vec3(1.0f / 2.2f))));
    glUniform2i(sky.grid, shaders::kSkyColumns, shaders::kSkyRows);
    glEnable(GL_DEPTH_TEST);
    // With less-or-equal, sky geometry lying exactly at the far plane still passes where the depth
    // buffer holds its cleared value. Running after the opaque meshes, it is rejected where they
    // have written nearer depths.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    // Each grid cell is two triangles, six vertices. The count has to agree with the grid size
    // sent just above.
    glDrawArrays(GL_TRIANGLES, 0, shaders::kSkyColumns * shaders::kSkyRows * 6);
    ++stats.drawCalls;
}

// Uniforms belong to a program, so Draw calls this once for each of the four lit programs. It
// reads viewSize, which has to be set for the frame first.
void Renderer::Impl::SetLighting(const MeshPass& pass, const RenderFrame& frame,
                                 const CameraProjection& projection) const {
    const RenderLight& light = frame.light;
    pass.program.Use();
    glUniformMatrix4fv(pass.viewProjection, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
    glUniform3fv(pass.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    glUniform3fv(pass.toLight, 1, glm::value_ptr(-glm::normalize(light.direction)));
    glUniform3fv(pass.lightColor, 1, glm::value_ptr(ToLinear(light.color) * light.intensity));
    glUniform3fv(pass.ambientSky, 1, glm::value_ptr(ToLinear(light.ambientSky)));
    glUniform3fv(pass.ambientGround, 1, glm::value_ptr(ToLinear(light.ambientGround)));
    glUniform1f(pass.rim, light.rim);
    glUniform3fv(pass.toFill, 1, glm::value_ptr(-glm::normalize(light.fillDirection)));
    glUniform3fv(pass.fillColor, 1, glm::value_ptr(ToLinear(light.fillColor)));
    const RenderContactShadow& shadow = frame.contactShadow;
    glUniform4f(pass.shadow, shadow.position.x, shadow.position.y, shadow.position.z, shadow.radius);
    // The depth is kept above zero so that it can serve as a divisor, and the strength is held to
    // 0..1.
    glUniform2f(pass.shadowDepthStrength, std::max(shadow.depth, 1e-3f),
                std::clamp(shadow.strength, 0.0f, 1.0f));
    const glm::vec2 view(viewSize);
    glUniform3f(pass.vignette, std::clamp(frame.atmosphere.vignette, 0.0f, 1.0f), 1.0f / view.x,
                1.0f / view.y);
    // Pixels covered by one world unit at a depth of one. A projection factor of 2 and a view 1000
    // pixels high give 1000, or 100 at a depth of ten.
    glUniform1f(pass.pixelsPerUnit, projection.GetProjection()[1][1] * 0.5f * view.y);
    SetFog(pass.fogColor, pass.fog, frame);
}

void Renderer::Impl::DrawMeshes(const DrawLists& lists, bool outlines) {
    const ShaderProgram* current = nullptr;
    for (int index = 0; index < kListCount; ++index) {
        const std::vector<GpuInstance>& list = lists[index];
        if (list.empty()) continue;
        // Outlines use one program for every list. Otherwise big cubes get the plain variant,
        // small ones the detailed one and other kinds the round program.
        const ShaderProgram& program = outlines                              ? outlineProgram
                                       : index == kLargeCubeList             ? plainCubePass.program
                                       : KindOfList(index) == MeshKind::Cube ? cubePass.program
                                                                             : roundPass.program;
        // Switches only when the program differs from the previous list's. The comparison starts
        // from null, so the first list that is not empty always selects its program.
        if (&program != current) program.Use();
        current = &program;
        MeshBuffers& buffers = meshes[index];
        ++stats.drawCalls;
        if (buffers.batchVao) {
            DrawBatch(buffers, list);
            continue;
        }
        glBindVertexArray(buffers.vao);
        Upload(GL_ARRAY_BUFFER, buffers.instances, buffers.capacity, list.data(),
               list.size() * sizeof(GpuInstance));
        glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(list.size()));
    }
}

void Renderer::Impl::DrawBillboards(const RenderFrame& frame, const Frustum& frustum,
                                    const CameraProjection& projection) {
    billboards.clear();
    for (const Billboard& b : frame.billboards) {
        // The bounding sphere has half the billboard's size as its radius.
        if (b.size <= 0.0f || b.color.a <= 0.0f || !frustum.SphereVisible(b.position, b.size * 0.5f))
            continue;
        const glm::vec4 centreSize(b.position, b.size);
        const glm::u8vec4 color = ToBytes(b.color);
        // Round the quad, as the quad indices take its corners.
        for (const glm::vec2 corner :
             {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f), glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
            billboards.push_back({corner, centreSize, color});
    }
    const int quads = static_cast<int>(billboards.size() / 4);
    stats.billboardsDrawn = quads;
    if (billboards.empty()) return;
    billboardProgram.Use();
    glUniformMatrix4fv(billboard.viewProjection, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
    // The camera's own right and up axes in world space, along which the shader can spread the
    // corners so that the quad faces the viewer.
    glUniform3fv(billboard.right, 1, glm::value_ptr(frame.camera.rotation * glm::vec3(1, 0, 0)));
    glUniform3fv(billboard.up, 1, glm::value_ptr(frame.camera.rotation * glm::vec3(0, 1, 0)));
    glUniform3fv(billboard.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    SetFog(billboard.fogColor, billboard.fog, frame);
    glBindVertexArray(billboardVao);
    Upload(GL_ARRAY_BUFFER, billboardVertices, billboardCapacity, billboards.data(),
           billboards.size() * sizeof(GpuBillboard));
    EnsureQuadIndices(quads);
    // EnsureQuadIndices binds the buffer only when it grows, and Build gave billboardVao none, so
    // it is attached here each time.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

// Works in stages: collect the interface boxes that hide labels, place each label, let labels
// claim space in order of priority, then lay out the winners. PlaceLabel needs hudBoxes complete,
// and DrawLabels needs the split point recorded at the end.
void Renderer::Impl::BuildLabels(const RenderFrame& frame, const Frustum& frustum,
                                 const CameraProjection& projection, const ScreenCanvas& canvas) {
    const glm::vec3 right = frame.camera.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = frame.camera.rotation * glm::vec3(0, 1, 0);
    // Pixels on screen per world unit at unit depth: the label's cut size follows its size on screen.
    const float pixelsPerUnit =
        projection.GetProjection()[1][1] * 0.5f * static_cast<float>(canvas.GetWindowSize().y);
    // The interface's solid shapes, in window pixels: a label never shows under them.
    hudBoxes.clear();
    labelBoxes.clear();
    for (const UiElement& element : frame.ui) {
        const auto* rect = std::get_if<UiRect>(&element);
        if (!rect || !HidesWorldLabels(*rect)) continue;
        const glm::vec2 a = canvas.ToWindow(glm::vec2(rect->rect.x, rect->rect.y));
        const glm::vec2 b =
            canvas.ToWindow(glm::vec2(rect->rect.x + rect->rect.z, rect->rect.y + rect->rect.w));
        hudBoxes.push_back(glm::vec4(a, b));
    }
    const glm::vec2 window(canvas.GetWindowSize());
    // The limit is in reference pixels and scales with the window: at a canvas scale of 0.5 it is
    // 16.5 window pixels.
    const float minPixelHeight = kMinLabelReferencePixels * canvas.GetScale();
    size_t used = 0;
    for (const WorldText& authored : frame.labels) {
        std::optional<PlacedLabel> placed =
            PlaceLabel(authored, projection, frustum, right, up, pixelsPerUnit, window, minPixelHeight);
        if (!placed) continue;
        // Only the first used entries belong to this frame. Those beyond are left from earlier
        // ones and must not be read.
        if (used == placedLabels.size()) placedLabels.emplace_back();
        std::swap(placedLabels[used++], *placed);
    }
    // Labels never stack on one another: those on top of the scene (a scale) claim their place first, then
    // the larger, that is nearer, ones; a label that would cross one already placed is left out.
    labelOrder.resize(used);
    for (size_t i = 0; i < used; ++i) labelOrder[i] = i;
    // A stable sort leaves labels of equal height in the order they were submitted, so the same
    // one wins from frame to frame.
    std::stable_sort(labelOrder.begin(), labelOrder.end(), [this](size_t a, size_t b) {
        const PlacedLabel& x = placedLabels[a];
        const PlacedLabel& y = placedLabels[b];
        if (x.label.onTop != y.label.onTop) return x.label.onTop;
        return x.pixelHeight > y.pixelHeight;
    });
    for (size_t i : labelOrder) {
        PlacedLabel& placed = placedLabels[i];
        placed.drawn =
            !placed.box || std::none_of(labelBoxes.begin(), labelBoxes.end(), [&](const glm::vec4& o) {
                const glm::vec4& b = *placed.box;
                // Two boxes overlap only when they do so on both axes. Strict comparisons let
                // boxes that merely touch stand side by side, such as one ending at x = 100 and
                // another starting there.
                return b.x < o.z && o.x < b.z && b.y < o.w && o.y < b.w;
            });
        // A label without a box is drawn unchecked and reserves no space.
        if (placed.drawn && placed.box) labelBoxes.push_back(*placed.box);
    }
    // The list so far served for claiming space. It is rebuilt from labels that really produce
    // quads, which is what GetLabelBoxes returns.
    labelBoxes.clear();
    // The labels the scene can hide come first, then those on top of it, so each kind is one draw.
    for (const bool onTop : {false, true}) {
        // Taken as the second pass starts, when the batch holds only labels that the scene can
        // hide. With 12 quads then and 30 at the end, DrawLabels draws quads 0 to 11 with depth
        // testing and 12 to 29 without.
        if (onTop) depthTestedLabelQuads = labels.GetQuadCount();
        for (size_t i = 0; i < used; ++i) {
            const PlacedLabel& placed = placedLabels[i];
            if (!placed.drawn || placed.label.onTop != onTop) continue;
            const int before = labels.GetQuadCount();
            layout.AddWorldText(labels, placed.label, right, up, placed.pixelHeight);
            // A label whose text yields no quads is not counted and leaves no box.
            if (labels.GetQuadCount() == before) continue;
            ++stats.labelsDrawn;
            if (placed.box) labelBoxes.push_back(*placed.box);
        }
    }
}

std::optional<PlacedLabel> Renderer::Impl::PlaceLabel(const WorldText& authored,
                                                      const CameraProjection& projection,
                                                      const Frustum& frustum, glm::vec3 right, glm::vec3 up,
                                                      float pixelsPerUnit, glm::vec2 window,
                                                      float minPixelHeight) {
    // With a perspective matrix the clip-space w is the distance along the view direction; zero or
    // less means the label is not in front of the camera.
    const float depth = (projection.GetViewProjection() * glm::vec4(authored.position, 1.0f)).w;
    // Height times text length serves as a generous radius for a first culling; the real width is
    // measured only for labels that pass.
    const float extent = authored.height * static_cast<float>(authored.text.size());
    if (depth <= 0.0f || !frustum.SphereVisible(authored.position, extent)) return std::nullopt;
    PlacedLabel placed;
    // Size on screen falls with depth: a height of 0.5 with 1000 pixels per unit is 50 pixels at
    // depth 10 and 25 at depth 20.
    placed.pixelHeight = authored.height * pixelsPerUnit / depth;
    // A label too small to read is only clutter: a far site's price seen from the mine.
    if (placed.pixelHeight < minPixelHeight) return std::nullopt;
    placed.label = authored;
    WorldText& label = placed.label;
    // Half the text block's width and height in world units, so the edges below lie that far from
    // the centre.
    const glm::vec2 block = layout.MeasureWorldText(label, placed.pixelHeight) * 0.5f;
    const auto left = projection.WorldToWindow(label.position - right * block.x);
    const auto rightEdge = projection.WorldToWindow(label.position + right * block.x);
    const auto top = projection.WorldToWindow(label.position + up * block.y);
    const auto bottom = projection.WorldToWindow(label.position - up * block.y);
    // Without usable edges the label is still returned, but with no box. It then skips the edge
    // shift and the test against the interface here, and the overlap test in BuildLabels.
    if (!left || !rightEdge || !top || !bottom || rightEdge->x <= left->x) return placed;
    const float width = rightEdge->x - left->x;
    const float height = std::abs(bottom->y - top->y);
    const float upper = std::min(top->y, bottom->y);
    // Only a label that crosses an edge moves: one wholly off the screen stays out of sight, so it is not
    // drawn at all; one wider or taller than the screen is not drawn either.
    if (rightEdge->x <= 0.0f || left->x >= window.x || upper + height <= 0.0f || upper >= window.y)
        return std::nullopt;
    if (width >= window.x || height >= window.y) return std::nullopt;
    // Positive moves right, negative left, zero stays. In a window 1000 wide, a label from 950 to
    // 1050 gives -50. It cannot cross both sides, because wider labels were rejected above.
    const float inward = left->x < 0.0f ? -left->x : std::min(0.0f, window.x - rightEdge->x);
    const float downward = upper < 0.0f ? -upper : std::min(0.0f, window.y - (upper + height));
    // Screen y grows downwards, the camera's up upwards.
    label.position += right * (inward * 2.0f * block.x / width) - up * (downward * 2.0f * block.y / height);
    placed.box =
        glm::vec4(left->x + inward, upper + downward, rightEdge->x + inward, upper + downward + height);
    const glm::vec4& box = *placed.box;
    // Tested with the shifted box, since moving a label in from an edge can push it under a panel
    // there.
    const bool covered = std::any_of(hudBoxes.begin(), hudBoxes.end(), [&](const glm::vec4& hud) {
        return box.x < hud.z && hud.x < box.z && box.y < hud.w && hud.y < box.w;
    });
    if (covered) return std::nullopt;
    return placed;
}

// Turns the interface elements into quads in the order given, so later elements cover earlier
// ones. Positions are converted to window pixels here, and sizes, radii and widths are scaled to
// match.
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
        // Sizes take only the scale; the canvas's placement within the window applies to
        // positions, through ToWindow.
        const glm::vec2 size = glm::vec2(rect.rect.z, rect.rect.w) * scale;
        const float radius = rect.cornerRadius * scale;
        // Height of the darker edge under a raised element: 8% of its height, held to 4..14 before
        // scaling. A height of 100 gives 8, 20 gives 4 and 300 gives 14.
        const float lip = rect.raised ? std::clamp(rect.rect.w * 0.08f, 4.0f, 14.0f) * scale : 0.0f;
        if (rect.shadow) {
            const float blur = 16.0f * scale;
            const glm::vec2 drop(0.0f, lip + 8.0f * scale);
            // The quad grows by the blur on each side to leave room for the soft edge. At scale 1,
            // an unraised 100 by 50 rectangle at (200, 300) gets a 132 by 82 shadow at (184, 292).
            ui.AddShape(position + drop - blur, size + 2.0f * blur,
                        glm::vec4(0.05f, 0.08f, 0.2f, 0.3f * rect.color.a), QuadShape::Shadow, radius + blur,
                        FillMethod::Horizontal, 1.0f, blur);
        }
        if (rect.outlineWidth > 0.0f && rect.outlineColor.a > 0.0f && shape == QuadShape::Rect) {
            // The outline is a larger rectangle behind the element, so only its rim shows. It also
            // reaches down by the lip, and the radius grows by the rim to keep the curves
            // parallel.
            const float rim = rect.outlineWidth * scale;
            ui.AddShape(position - rim, size + 2.0f * rim + glm::vec2(0.0f, lip), rect.outlineColor, shape,
                        radius + rim);
        }
        if (rect.raised) {
            const glm::vec4 darker(glm::vec3(rect.color) * 0.68f, rect.color.a);
            // The same shape in 68% of the colour, moved down by the lip. The face drawn next
            // covers all but the strip at the bottom.
            ui.AddShape(position + glm::vec2(0.0f, lip), size, darker, shape, radius);
        }
        const float variant = shape == QuadShape::Flag ? float(FlagForSprite(rect.sprite)) : 0.0f;
        ui.AddShape(position, size, rect.color, shape, radius, rect.fillMethod, rect.fillAmount, 0.0f,
                    variant);
    }
}

// Has to run after both batches are complete and before DrawLabels or DrawUi, which only refer to
// ranges in this buffer.
void Renderer::Impl::UploadQuads() {
    const int labelQuads = labels.GetQuadCount();
    const int uiQuads = ui.GetQuadCount();
    stats.uiQuads = uiQuads;
    if (labelQuads + uiQuads == 0) return;
    // Bound first because growing the indices attaches them to the current vertex array.
    glBindVertexArray(quadVao);
    // The index buffer counts up through every quad, so a run starts at its own indices: no base vertex,
    // which WebGL2 does not have.
    EnsureQuadIndices(labelQuads + uiQuads);
    const std::size_t labelBytes = labels.GetVertices().size() * sizeof(QuadVertex);
    const std::size_t uiBytes = ui.GetVertices().size() * sizeof(QuadVertex);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices);
    if (labelBytes + uiBytes > quadCapacity)
        quadCapacity = std::max(labelBytes + uiBytes, quadCapacity + quadCapacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(labelBytes), labels.GetVertices().data());
    // The interface's vertices follow directly after the labels', so quad n of the interface is
    // quad labelQuads + n of the buffer.
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(labelBytes), static_cast<GLsizeiptr>(uiBytes),
                    ui.GetVertices().data());
}

void Renderer::Impl::DrawLabels(const RenderFrame& frame, const CameraProjection& projection, bool onTop) {
    // Quads before the split can be hidden by the scene; those from it onwards lie on top.
    const int first = onTop ? depthTestedLabelQuads : 0;
    const int count = onTop ? labels.GetQuadCount() - depthTestedLabelQuads : depthTestedLabelQuads;
    if (count <= 0) return;
    glBindVertexArray(quadVao);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.GetTexture());
    glEnable(GL_BLEND);
    // Labels test against the scene's depth but leave it unchanged, so the transparent parts of a
    // glyph's quad cannot block what is drawn after it.
    glDepthMask(GL_FALSE);
    if (onTop)
        glDisable(GL_DEPTH_TEST);
    else
        glEnable(GL_DEPTH_TEST);
    labelPass.program.Use();
    glUniform1i(labelPass.atlas, 0);
    glUniformMatrix4fv(labelPass.matrix, 1, GL_FALSE, glm::value_ptr(projection.GetViewProjection()));
    glUniform3fv(labelPass.cameraPosition, 1, glm::value_ptr(frame.camera.position));
    SetFog(labelPass.fogColor, labelPass.fog, frame);
    glDrawElements(
        GL_TRIANGLES, count * 6, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(first) * 6 * sizeof(std::uint32_t)));
    ++stats.drawCalls;
}

// Draws runs of quads that share a program, in the batch's order, so that elements keep their
// stacking. Consecutive runs may still need a program switch, which is skipped when the program
// stays the same.
void Renderer::Impl::DrawUi(const ScreenCanvas& canvas) {
    const int labelQuads = labels.GetQuadCount();
    const int uiQuads = ui.GetQuadCount();
    if (uiQuads > 0) {
        glBindVertexArray(quadVao);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.GetTexture());
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        // Window pixels, origin top left, y down.
        const glm::vec2 window(canvas.GetWindowSize());
        // The columns scale by 2 / width and -2 / height and then shift by (-1, 1). In an 800 by
        // 600 window, (0, 0) maps to (-1, 1) and (800, 600) to (1, -1).
        const glm::mat4 pixels(glm::vec4(2.0f / window.x, 0, 0, 0), glm::vec4(0, -2.0f / window.y, 0, 0),
                               glm::vec4(0, 0, 1, 0), glm::vec4(-1, 1, 0, 1));
        glDisable(GL_DEPTH_TEST);
        // Each program has its own uniforms, so the matrix is set on all of them before any run is
        // drawn. This leaves the last one active, which is why the run loop starts with no current
        // pass.
        for (QuadPass& pass : quadPasses) {
            pass.program.Use();
            glUniform1i(pass.atlas, 0);
            glUniformMatrix4fv(pass.matrix, 1, GL_FALSE, glm::value_ptr(pixels));
        }
        const QuadPass* current = nullptr;
        for (const QuadRun& run : ui.GetRuns()) {
            const QuadPass* pass = &quadPasses[run.program];
            if (pass != current) pass->program.Use();
            current = pass;
            // Runs count from the interface's first quad. With 30 label quads and a run starting
            // at 5, drawing starts at index 210, which is byte 840.
            const std::size_t firstIndex = static_cast<std::size_t>(labelQuads + run.firstQuad) * 6;
            glDrawElements(GL_TRIANGLES, run.quadCount * 6, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
    }
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it. The GL
// objects are released while impl_ still exists.
Renderer::~Renderer() {
    Shutdown();
}

// Can be called again on a live renderer, since it shuts down first. A failed Build is undone at
// once, because Shutdown skips a renderer that is not ready.
bool Renderer::Init(const RendererConfig& config) {
    Shutdown();
    if (!HasCurrentGlContext()) {
        DN_ERROR("render: no GL context is current; open a Window before Renderer::Init");
        return false;
    }
    impl_->ready = impl_->Build(config);
    if (!impl_->ready) impl_->Destroy();
    return impl_->ready;
}

// Does nothing unless Init has succeeded, so repeated calls and the one from the destructor are
// harmless.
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

// True for a rectangle at least half opaque and covering no more than 40% of the reference screen.
// A larger one, such as a full-screen tint, does not remove the labels beneath it.
bool HidesWorldLabels(const UiRect& rect) {
    const glm::vec2 reference = ScreenCanvas::kReferenceSize;
    return rect.color.a >= 0.5f && rect.rect.z * rect.rect.w <= 0.4f * reference.x * reference.y;
}

// A reference to the renderer's own list, overwritten by the next Draw that runs; copy it to keep
// it.
const std::vector<glm::vec4>& Renderer::GetLabelBoxes() const {
    return impl_->labelBoxes;
}

// Takes effect at the next Draw. The value is kept across Shutdown and Init.
void Renderer::SetWorldScale(float scale) {
    impl_->worldScale = std::clamp(scale, kMinWorldScale, 1.0f);
}

float Renderer::GetWorldScale() const {
    return impl_->worldScale;
}

void Renderer::Draw(const RenderFrame& frame, const ScreenCanvas& canvas) {
    Impl& r = *impl_;
    // Reset before the check for readiness, so a Draw that does nothing does not leave the
    // previous frame's numbers behind.
    r.stats = {};
    r.stats.instancesSubmitted = static_cast<int>(frame.meshes.size());
    if (!r.ready) return;
    const int glyphsBefore = r.atlas.GetGlyphsCut();
    r.atlas.BeginFrame();

    const glm::ivec2 window = canvas.GetWindowSize();
    const CameraProjection projection(frame.camera, canvas);
    const Frustum frustum(projection.GetViewProjection());
    // At full scale the target is not touched. If Begin fails, the frame is drawn at the window's
    // size instead, and viewSize below follows the same choice.
    const bool scaled = r.worldScale < 1.0f && r.target.Begin(window, r.worldScale);
    r.viewSize = scaled ? ScaledTarget::SizeFor(window, r.worldScale) : window;
    r.stats.viewPixels = r.viewSize;
    if (!scaled) glViewport(0, 0, window.x, window.y);
    // Clearing obeys the depth mask, so writes have to be on before the clear. Colour is not
    // cleared: the scene and the sky behind it are drawn over the old picture.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Colour blends by source alpha, while the alpha channel accumulates coverage: half over half
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    r.CollectMeshes(frame, frustum);
    r.PrepareCustomMeshes(frame, frustum);
    // Comes after viewSize is set and before any lit draw, because the draw functions only select
    // programs and do not set these uniforms.
    r.SetLighting(r.cubePass, frame, projection);
    r.SetLighting(r.plainCubePass, frame, projection);
    r.SetLighting(r.facePass, frame, projection);
    r.SetLighting(r.roundPass, frame, projection);

    // The game's world is mirrored into GL's eye space, so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Near and small first, walls and ground last, so the depth test spares most of the big cubes' pixels.
    r.DrawFaces();
    r.DrawMeshes(r.opaque, false);
    r.DrawCustomMeshes(false);
    if (r.stats.outlinesDrawn > 0) {
        const glm::vec2 view(r.viewSize);
        r.outlineProgram.Use();
        glUniformMatrix4fv(r.outline.viewProjection, 1, GL_FALSE,
                           glm::value_ptr(projection.GetViewProjection()));
        glUniform2f(r.outline.viewport, view.x, view.y);
        // The width is given in reference pixels. Multiplying by the view's share of the window
        // height keeps its look after stretching: 4 pixels become 2 when the view is half as high
        // as the window.
        glUniform1f(r.outline.outlineWidth,
                    frame.outline.width * canvas.GetScale() * view.y / float(window.y));
        glUniform4fv(r.outline.outlineColor, 1, glm::value_ptr(frame.outline.color));
        // Culling front faces leaves the far side of the widened mesh. The depth already written
        // by the mesh itself hides its middle, so only a rim around the silhouette shows.
        glCullFace(GL_FRONT);
        r.DrawMeshes(r.outlined, true);
        r.DrawCustomMeshes(true);
        glCullFace(GL_BACK);
    }
    r.DrawSky(frame, projection);

    // The sky switched blending and culling off, so both are set again. Depth testing stays on, so
    // solid meshes still hide translucent ones, while the mask keeps those from hiding each other.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    r.DrawMeshes(r.translucent, false);
    glDisable(GL_CULL_FACE);
    r.DrawBillboards(frame, frustum, projection);

    r.labels.Clear();
    r.ui.Clear();
    r.BuildLabels(frame, frustum, projection, canvas);
    r.BuildUi(frame, canvas);
    r.UploadQuads();
    // Labels the scene can hide need its depth buffer, so they are drawn before the scaled view is
    // presented. The remaining labels and the interface come after it, at the window's full
    // resolution.
    r.DrawLabels(frame, projection, false);
    if (scaled) {
        r.target.Present(window);
        ++r.stats.drawCalls;
    }
    r.DrawLabels(frame, projection, true);
    r.DrawUi(canvas);

    // Leaves depth writes on and no vertex array bound, so GL calls made between frames cannot
    // change this renderer's arrays.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glFlush();
    // The atlas keeps a running total, so the difference is what was cut during this Draw.
    r.stats.glyphsCut = r.atlas.GetGlyphsCut() - glyphsBefore;
}

}  // namespace dn
