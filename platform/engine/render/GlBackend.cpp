/*
 * Draws a finished RenderFrame with OpenGL 3.3. Create compiles the programs and sets up fixed
 * buffers; Draw then uploads the frame's instance, effect and UI data, renders the cameras in list
 * order, stretches a reduced-resolution scene to the window, and puts UI and overlay on top at
 * full size. Meshes and textures are uploaded on first use and cached by address and version;
 * Prune drops the dead ones at the start of Draw. The methods share GL's global state, so their
 * order matters, and they need the context current on the calling thread.
 */
#include "platform/engine/render/GlBackend.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <imgui.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/render/GlShaders.h"
#include "platform/engine/system/Log.h"

namespace engine {
namespace {

// Texture units.
constexpr GLint kMainTextureUnit = 0;
// The shadow map has a unit of its own, so binding material textures on unit 0 between batches
// does not displace it. Init writes both numbers into the sampler uniforms once.
constexpr GLint kShadowUnit = 1;

// Returns 0 on failure, after logging the driver's message (cut at 2047 characters) and deleting
// the shader. Program::Build relies on that 0 to tell which of its two shaders still needs
// deleting.
GLuint Compile(GLenum type, const char* source, const char* what) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("GL: the ") + what + " shader does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// A linked program with its uniform locations looked up once.
class Program {
public:
    // Compiles both stages before looking at either result, so one run logs the errors of both. On
    // a link failure id_ stays set; the owner frees it through Release, which Create calls when
    // Init fails.
    bool Build(const char* vertex, const char* fragment, const char* what) {
        const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, what);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, what);
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return false;
        }
        id_ = glCreateProgram();
        glAttachShader(id_, vs);
        glAttachShader(id_, fs);
        glLinkProgram(id_);
        // An attached shader is only marked for deletion here and lives on until the program
        // itself is deleted, so nothing has to remember vs and fs.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id_, sizeof log, nullptr, log);
            Log::Error(std::string("GL: the ") + what + " program does not link: " + log);
            return false;
        }
        return true;
    }
    void Use() const { glUseProgram(id_); }
    // Asks the driver for a location once and serves it from the map afterwards. A name the linker
    // dropped or does not know is cached as -1, which the glUniform calls silently ignore, so an
    // unused uniform is no error.
    GLint U(const char* name) {
        auto it = uniforms_.find(name);
        if (it != uniforms_.end()) return it->second;
        const GLint location = glGetUniformLocation(id_, name);
        uniforms_.emplace(name, location);
        return location;
    }
    // Deletes the program and zeroes the id, so a second call does nothing. It also works on a
    // program that was not built.
    void Release() {
        if (id_) glDeleteProgram(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// GL_FALSE means no transpose: Data() has to give the 16 floats column by column, the order GL
// expects.
void SetMatrix(GLint location, const Matrix4x4& m) {
    glUniformMatrix4fv(location, 1, GL_FALSE, m.Data());
}
void SetColor3(GLint location, const Color& c) {
    glUniform3f(location, c.r, c.g, c.b);
}

// GPU copy of one mesh. The weak pointer does not keep the mesh alive; it shows when the mesh has
// died and whether an address in the map still belongs to the same object. The three GL names are
// owned by the entry and must be deleted before it is erased.
struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    std::uint32_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// GPU copy of one texture, under the same ownership rule as GpuMesh. The stored size tells
// TextureFor whether the existing storage can be overwritten in place.
struct GpuTexture {
    std::weak_ptr<Texture2D> texture;
    std::uint32_t version = 0;
    GLuint id = 0;
    int width = 0, height = 0;
    bool mipmaps = false;
};

// Turns the fog settings into the integer passed as uFogMode to both the mesh and the effect
// program. Disabled fog gives -1 whatever the mode says, and so does a mode outside the three
// cases. Changing a number here means changing both shaders too.
int FogModeOf(const FogSettings& fog) {
    if (!fog.enabled) return -1;
    switch (fog.mode) {
        case FogMode::Linear:
            return 0;
        case FogMode::Exponential:
            return 1;
        case FogMode::ExponentialSquared:
            return 2;
    }
    return -1;
}

}  // namespace

// Holds the GL names and the caches. It has no destructor that deletes GL objects, so Release must
// be called explicitly while the context exists.
struct GlBackend::Impl {
    std::function<void()> present;
    std::function<bool()> contextAlive;
    std::string deviceName;

    Program mesh, depth, sky, effect, ui;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLuint whiteTexture = 0;

    // Shadow and scene targets are created on first need and kept at their last size. A name of 0
    // means not created yet, which the Ensure methods test for.
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    // Size of the last frame that Draw accepted; ReadPixels uses it, and 0 means nothing has been
    // drawn.
    int lastWidth = 0, lastHeight = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture2D*, GpuTexture> textures;
    int drawCalls = 0;

    bool Init();
    void Release();
    void Prune();
    GpuMesh* MeshFor(const std::shared_ptr<Mesh>& m);
    GLuint TextureFor(const std::shared_ptr<Texture2D>& t);
    void EnsureShadowMap(int size);
    void EnsureSceneTarget(int w, int h);
    void DrawShadow(const CameraPass& pass);
    void DrawCamera(const RenderFrame& frame, const CameraPass& pass, float scale, GLuint target);
    void DrawMeshes(const std::vector<MeshBatch>& batches, const CameraPass& pass, bool blended);
    void DrawInstanced(const MeshBatch& b);
    void DrawEffects(const RenderFrame& frame, const CameraPass& pass);
    void DrawUi(const RenderFrame& frame);
    void DrawOverlay(const RenderFrame& frame);
};

// Checks the version, builds the programs and records the vertex layouts. It may return false
// halfway with some objects already made; Create then calls Release to free them.
bool GlBackend::Impl::Init() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    deviceName = str(GL_VENDOR) + " " + str(GL_RENDERER) + " (" + str(GL_VERSION) + ")";
    // Compares major first, then minor: 3.2 is refused, 3.3 and 4.0 pass, although 4.0 has the
    // smaller minor number.
    if (major < 3 || (major == 3 && minor < 3)) {
        Log::Error("GL: OpenGL 3.3 needed, the context offers " + std::to_string(major) + "." +
                   std::to_string(minor));
        return false;
    }
    if (!mesh.Build(gl::kMeshVertex, gl::kMeshFragment, "mesh") ||
        !depth.Build(gl::kDepthVertex, gl::kDepthFragment, "shadow") ||
        !sky.Build(gl::kSkyVertex, gl::kSkyFragment, "sky") ||
        !effect.Build(gl::kEffectVertex, gl::kEffectFragment, "effect") ||
        !ui.Build(gl::kUiVertex, gl::kUiFragment, "ui"))
        return false;

    // The core profile refuses to draw without a vertex array bound, even when no attributes are
    // read. This empty one serves the sky triangle.
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    // A vertex array remembers which buffer was bound to GL_ARRAY_BUFFER at each
    // glVertexAttribPointer call. Later draws therefore bind only effectVao, while new data can go
    // into effectVbo with glBufferData without repeating this setup.
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    constexpr GLsizei es = sizeof(EffectVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, es,
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, es, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalizes the colour bytes, so 255 reaches the shader as 1.0 and 51 as 0.2. The UI
    // and overlay colours below use the same rule.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, es,
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    constexpr GLsizei us = sizeof(UiVertexData);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us,
                          reinterpret_cast<void*>(offsetof(UiVertexData, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertexData, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us,
                          reinterpret_cast<void*>(offsetof(UiVertexData, color)));
    // The overlay's vertices have the UI's layout (two floats, two floats, four bytes).
    static_assert(sizeof(ImDrawVert) == sizeof(UiVertexData), "overlay vertex layout");
    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayIbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    // Unlike the array buffer, the element buffer binding is stored in the vertex array, so it has
    // to be bound while overlayVao is current. DrawOverlay depends on this when it uploads indices
    // without binding overlayIbo.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo);
    constexpr GLsizei os = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, os, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, os, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, os,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    // One white texel stands in for a missing texture. Sampling it yields 1 in all channels, so a
    // multiplied colour comes through unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // glUniform calls act on the program in use, hence the Use before each group. The values stay
    // in the program object, so the sampler units need no setting per frame.
    mesh.Use();
    glUniform1i(mesh.U("uTexture"), kMainTextureUnit);
    glUniform1i(mesh.U("uShadowMap"), kShadowUnit);
    effect.Use();
    glUniform1i(effect.U("uTexture"), kMainTextureUnit);
    ui.Use();
    glUniform1i(ui.U("uTexture"), kMainTextureUnit);
    glUseProgram(0);
    // GL keeps an error flag until it is read, so a failure in an earlier call of this setup still
    // shows up here and makes Init fail.
    return glGetError() == GL_NO_ERROR;
}

// Frees what the backend made, including after a partial Init: the glDelete calls ignore the name
// 0, so objects that do not exist need no checks. The fixed names are not reset afterwards, so
// call it once, as the last use of this object.
void GlBackend::Impl::Release() {
    for (auto& [key, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    for (auto& [key, t] : textures)
        glDeleteTextures(1, &t.id);
    textures.clear();
    const GLuint vaos[] = {emptyVao, effectVao, uiVao, overlayVao};
    glDeleteVertexArrays(4, vaos);
    const GLuint buffers[] = {instanceVbo, effectVbo, uiVbo, overlayVbo, overlayIbo};
    glDeleteBuffers(5, buffers);
    const GLuint tex[] = {whiteTexture, shadowMap, sceneColor};
    glDeleteTextures(3, tex);
    glDeleteRenderbuffers(1, &sceneDepth);
    const GLuint fbos[] = {shadowFbo, sceneFbo};
    glDeleteFramebuffers(2, fbos);
    for (Program* p : {&mesh, &depth, &sky, &effect, &ui})
        p->Release();
}

// Frees GPU copies whose mesh or texture has no owner left. Expiry is only noticed here, so a dead
// asset keeps its GPU memory until the next Draw.
void GlBackend::Impl::Prune() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the following element; advancing the erased iterator would be
            // undefined behaviour.
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns the GPU copy of a mesh, uploading it when it is new, replaced or changed. The mesh must
// not be null. The pointer stays valid while other meshes are added, since unordered_map does not
// move its elements on rehash; Prune is what removes them, and it runs before drawing starts.
GpuMesh* GlBackend::Impl::MeshFor(const std::shared_ptr<Mesh>& m) {
    GpuMesh& g = meshes[m.get()];
    // A new mesh at the address of a dead one is a different mesh.
    const bool stale = g.mesh.lock() != m;
    // The copy is reused only if it exists, belongs to this very object and has the current
    // version. Otherwise the GL names are kept and just their contents are replaced.
    if (g.vao && !stale && g.version == m->Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.mesh = m;
    g.version = m->Version();

    const auto& pos = m->Vertices();
    const auto& nor = m->Normals();
    const auto& uvs = m->Uvs();
    std::vector<float> data;
    data.reserve(pos.size() * 8);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        // Short or absent normal and uv arrays are filled with up and zero, so the interleaved
        // buffer has 8 floats per position whatever the mesh supplies. A mesh with 24 positions
        // gives 192 floats, or 768 bytes.
        const Vector3 n = i < nor.size() ? nor[i] : Vector3::Up();
        const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2::Zero();
        data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // Position starts at float 0, normal at 3 and uv at 6, so one vertex is 32 bytes. This must
    // agree with the order of the insert above.
    constexpr GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const auto& tris = m->Triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(std::uint32_t)),
                 tris.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(tris.size());
    // Instance attributes: pointed at the frame's instance buffer per draw.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Slots 3 to 6 take the four model columns and 7 to 9 the three normal-matrix columns. A
    // divisor of 1 advances them once per instance instead of per vertex. DrawInstanced fills in
    // their pointers, so the slot numbers must match there.
    for (GLuint a = 3; a <= 9; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &g;
}

// Returns the GL name for a texture, uploading it if needed, or the white texel for null. An
// upload binds to the active texture unit, so callers keep the main unit active and bind the
// returned name themselves afterwards. Filter and wrap are read only during an upload, so a change
// to them shows up only once the version differs.
GLuint GlBackend::Impl::TextureFor(const std::shared_ptr<Texture2D>& t) {
    if (!t) return whiteTexture;
    GpuTexture& g = textures[t.get()];
    const bool stale = g.texture.lock() != t;
    if (g.id && !stale && g.version == t->Version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const Bitmap& b = t->GetBitmap();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With the same owner and size, the pixels are replaced inside the existing storage, which
    // suits a texture that is updated often. A new owner or another size gets fresh storage, as
    // glTexSubImage2D cannot resize.
    if (!stale && g.width == b.Width() && g.height == b.Height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b.Width(), b.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        b.Pixels().data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.Width(), b.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     b.Pixels().data());
    // Repeating (material) textures get mipmaps; UI, atlas and effect textures are drawn near
    // their size.
    g.mipmaps = t->wrap == TextureWrap::Repeat && t->filter == TextureFilter::Bilinear;
    // Mipmaps are derived from level 0, so they must be rebuilt after each upload; otherwise
    // distant surfaces would show the old picture.
    if (g.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint min =
        t->filter == TextureFilter::Point ? GL_NEAREST : (g.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = t->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.texture = t;
    g.version = t->Version();
    g.width = b.Width();
    g.height = b.Height();
    return g.id;
}

// Makes the depth texture size x size, keeping the names when only the size changes. It leaves
// shadowFbo bound if it had to rebuild but not on the early return, so callers bind the
// framebuffer they want themselves.
void GlBackend::Impl::EnsureShadowMap(int size) {
    if (shadowMap && shadowSize == size) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (!shadowMap) glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    // Linear filtering with a comparison gives 2 x 2 percentage-closer filtering for free.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a shadow sampler return the result of comparing a reference depth with the stored one,
    // instead of the depth itself. With LEQUAL the result is 1 where the reference is no farther
    // than the nearest caster.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are switched off.
    // This setting belongs to shadowFbo and does not affect the other framebuffers.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: shadow map framebuffer incomplete");
    shadowSize = size;
}

// Prepares the off-screen target for render scales below 1. Attachments are reallocated only when
// the size changes. As in EnsureShadowMap, an incomplete framebuffer is logged and the size still
// recorded, so the message is not repeated each frame.
void GlBackend::Impl::EnsureSceneTarget(int w, int h) {
    if (sceneFbo && sceneWidth == w && sceneHeight == h) return;
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenTextures(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Depth is needed only for testing while the cameras draw and is not sampled later, so a
    // renderbuffer is enough; colour is a texture.
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GL: scaled scene framebuffer incomplete");
    sceneWidth = w;
    sceneHeight = h;
}

// Draws one batch with a single instanced call, using whichever program is in use. Draw must have
// uploaded frame.instances first, because firstInstance counts into that buffer. MeshFor may
// unbind the vertex array, so it has to come before the bind.
void GlBackend::Impl::DrawInstanced(const MeshBatch& b) {
    GpuMesh* g = MeshFor(b.mesh);
    if (!g || g->indexCount == 0 || b.instanceCount == 0) return;
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    constexpr GLsizei stride = sizeof(InstanceData);
    // OpenGL 3.3 has no draw call that takes a first instance, so the attribute pointers are moved
    // instead. With firstInstance 10, the reads begin 10 * sizeof(InstanceData) bytes into the
    // buffer.
    const std::size_t base = static_cast<std::size_t>(b.firstInstance) * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(
            3 + i, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, model) + i * 4 * sizeof(float)));
    // Each normal column is read as 3 floats but they lie 4 floats apart, so the third starts 32
    // bytes after the first.
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(
            7 + i, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + i * 4 * sizeof(float)));
    // Front faces are wound clockwise. A mirroring transform reverses the winding on screen, so
    // such batches swap the rule; otherwise culling would remove their visible side.
    glFrontFace(b.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instanceCount));
    ++drawCalls;
}

// Renders the casters' depth as seen from the light. It changes framebuffer, viewport, culling and
// blending, so DrawCamera runs it first and sets its own state afterwards.
void GlBackend::Impl::DrawShadow(const CameraPass& pass) {
    EnsureShadowMap(pass.shadow.resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys both the scissor rectangle and the depth mask, so these two must be set before
    // it or old depths would remain in the map.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
    // surfaces do not shadow themselves through rounding. Larger values detach shadows from their
    // casters.
    glPolygonOffset(1.5f, 3.f);
    depth.Use();
    SetMatrix(depth.U("uViewProjection"), pass.shadow.viewProjection);
    for (const MeshBatch& b : pass.shadow.casters)
        DrawInstanced(b);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws batches in the given order with the mesh program. DrawCamera sets depth and blend enabling
// beforehand; blended only decides whether the blend function follows the material.
void GlBackend::Impl::DrawMeshes(const std::vector<MeshBatch>& batches, const CameraPass& pass,
                                 bool blended) {
    if (batches.empty()) return;
    mesh.Use();
    SetMatrix(mesh.U("uViewProjection"), pass.viewProjection);
    glUniform3f(mesh.U("uCameraPos"), pass.position.x, pass.position.y, pass.position.z);
    glUniform3f(mesh.U("uLightDir"), pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
    // The last light colour stays in the program between cameras, so a pass without a light has to
    // write black explicitly.
    SetColor3(mesh.U("uLightColor"), pass.hasLight ? pass.lightColor : Color::Black());
    SetColor3(mesh.U("uAmbient"), pass.ambient);
    glUniform1i(mesh.U("uFogMode"), FogModeOf(pass.fog));
    glUniform3f(mesh.U("uFogParams"), pass.fog.density, pass.fog.startDistance, pass.fog.endDistance);
    SetColor3(mesh.U("uFogColor"), pass.fog.color);
    const bool shadows = pass.shadow.enabled && shadowMap;
    if (shadows) {
        SetMatrix(mesh.U("uShadowMatrix"), pass.shadow.viewProjection);
        glUniform1f(mesh.U("uShadowStrength"), pass.shadow.strength);
        // Size of one shadow texel in texture coordinates, for example 1/2048 for a 2048 map.
        glUniform1f(mesh.U("uShadowTexel"), 1.f / static_cast<float>(shadowSize));
        glUniform1f(mesh.U("uNormalOffset"), pass.shadow.normalOffset);
        glUniform1i(mesh.U("uSoftShadows"), pass.shadow.soft ? 1 : 0);
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // The main unit is made active again because TextureFor and the binds below act on the
        // active unit; without this they would replace the shadow map.
        glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    }
    const Material* bound = nullptr;
    bool boundReceive = false;
    for (const MeshBatch& b : batches) {
        const Material& m = *b.material;
        // Uniforms are rewritten only when the material or the shadow flag differs from the
        // previous batch. For batches A with shadows, A with shadows, A without, they are written
        // for the first and third. The flag belongs to the batch, so comparing materials alone
        // would miss that change.
        if (&m != bound || boundReceive != b.receiveShadows) {
            glUniform4f(mesh.U("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
            SetColor3(mesh.U("uEmission"), m.emission);
            glUniform4f(mesh.U("uUvTransform"), m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                        m.textureOffset.y);
            glUniform1i(mesh.U("uLit"), m.shader == MaterialShader::Lit ? 1 : 0);
            glUniform1i(mesh.U("uShadows"), shadows && b.receiveShadows ? 1 : 0);
            glBindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture));
            if (blended) {
                // Additive adds source times alpha to what is there and keeps the target's alpha.
                // A source of 0.8 with alpha 0.5 over 0.3 gives 0.7, while normal blending gives
                // 0.4 + 0.15 = 0.55.
                if (m.blendMode == BlendMode::Additive)
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            bound = &m;
            boundReceive = b.receiveShadows;
        }
        DrawInstanced(b);
    }
}

// Draws particles and the other effect geometry from the shared effect buffer, in list order. The
// depth test left on by DrawCamera hides effects behind solid objects, while depth writes are off
// so that they do not cut holes in one another. Culling is off, so both sides are visible.
void GlBackend::Impl::DrawEffects(const RenderFrame& /*frame*/, const CameraPass& pass) {
    if (pass.effects.empty()) return;
    effect.Use();
    SetMatrix(effect.U("uViewProjection"), pass.viewProjection);
    glUniform3f(effect.U("uCameraPos"), pass.position.x, pass.position.y, pass.position.z);
    glUniform1i(effect.U("uFogMode"), FogModeOf(pass.fog));
    glUniform3f(effect.U("uFogParams"), pass.fog.density, pass.fog.startDistance, pass.fog.endDistance);
    SetColor3(effect.U("uFogColor"), pass.fog.color);
    glBindVertexArray(effectVao);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (const EffectBatch& b : pass.effects) {
        if (b.blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1i(effect.U("uAdditive"), b.blend == BlendMode::Additive ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++drawCalls;
    }
    // Depth writes must be back on before the next camera, since its depth clear would otherwise
    // have no effect.
    glDepthMask(GL_TRUE);
}

// Renders one camera into target: shadow map, clear, sky, opaque, transparent, then effects. scale
// converts the viewport from screen pixels to target pixels and has to be the one target was sized
// with.
void GlBackend::Impl::DrawCamera(const RenderFrame& frame, const CameraPass& pass, float scale,
                                 GLuint target) {
    if (pass.shadow.enabled && !pass.shadow.casters.empty()) {
        DrawShadow(pass);
    } else if (pass.shadow.enabled) {
        // Nothing casts: an empty map lights everything.
        EnsureShadowMap(pass.shadow.resolution);
        // Only the depth is cleared, which ignores the viewport. The scissor test is already off:
        // Draw disables it before the first camera and this method does so at its end.
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // At scale 0.5, a viewport at x 960 with width 960 becomes x 480 with width 480.
    const GLint x = static_cast<GLint>(std::lround(pass.viewport.x * scale));
    const GLint y = static_cast<GLint>(std::lround(pass.viewport.y * scale));
    const GLsizei w = static_cast<GLsizei>(std::lround(pass.viewport.width * scale));
    const GLsizei h = static_cast<GLsizei>(std::lround(pass.viewport.height * scale));
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    // Confines the clears below to this camera's rectangle. The viewport alone does not limit
    // glClear, so a second split-screen camera would wipe the first one's picture.
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (pass.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            // Colour is left alone because the sky drawn below paints over it.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    if (pass.clearFlags == CameraClearFlags::Skybox) {
        // With the depth test disabled GL writes no depth either, so the sky leaves the cleared
        // depth as it is and later geometry lands in front of it.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        sky.Use();
        SetMatrix(sky.U("uInverseViewProjection"), pass.viewProjection.Inverse());
        glUniform3f(sky.U("uCameraPos"), pass.position.x, pass.position.y, pass.position.z);
        SetColor3(sky.U("uTop"), pass.sky.top);
        SetColor3(sky.U("uHorizon"), pass.sky.horizon);
        SetColor3(sky.U("uGround"), pass.sky.ground);
        glBindVertexArray(emptyVao);
        // Three vertices with no attributes: the vertex shader makes the positions itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // Opaque batches go first and fill the depth buffer. Transparent ones are then tested against
    // it but do not write to it, so a near pane does not hide another drawn after it.
    DrawMeshes(pass.opaque, pass, false);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    DrawMeshes(pass.transparent, pass, true);
    glDepthMask(GL_TRUE);
    DrawEffects(frame, pass);
    glDisable(GL_SCISSOR_TEST);
}

// Draws the canvases straight to the window in list order, later batches over earlier ones. It
// runs after the scaled scene has been copied, so the UI stays sharp at a low render scale.
void GlBackend::Impl::DrawUi(const RenderFrame& frame) {
    if (frame.uiBatches.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ui.Use();
    glUniform2f(ui.U("uScreenSize"), static_cast<float>(frame.width), static_cast<float>(frame.height));
    glUniform1i(ui.U("uTopLeftOrigin"), 0);
    glBindVertexArray(uiVao);
    for (const UiBatch& b : frame.uiBatches) {
        if (b.clipped) {
            // glScissor rejects negative sizes with an error, hence the normalized rectangle. Its
            // y counts from the bottom, as in GL, so no flip is needed here, unlike in
            // DrawOverlay.
            const Rect c = b.clip.Normalized();
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(std::floor(c.x)), static_cast<GLint>(std::floor(c.y)),
                      static_cast<GLsizei>(std::ceil(c.width)), static_cast<GLsizei>(std::ceil(c.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
}

// Draws the Dear ImGui data with the UI program and the top-left flag set. Vertices stay in
// display units, while clip rectangles are converted to framebuffer pixels because glScissor works
// in those.
void GlBackend::Impl::DrawOverlay(const RenderFrame& frame) {
    const ImDrawData* data = frame.overlay;
    if (!data || data->CmdListsCount == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    ui.Use();
    glUniform2f(ui.U("uScreenSize"), data->DisplaySize.x, data->DisplaySize.y);
    glUniform1i(ui.U("uTopLeftOrigin"), 1);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);  // not part of the vertex array's state
    glBindTexture(GL_TEXTURE_2D, TextureFor(frame.overlayFont));
    const ImVec2 origin = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Lists share one pair of buffers, refilled before their commands are drawn. GL keeps the
        // old contents for draws already issued, so the refill does not disturb them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // Callbacks belong to renderer hooks we do not offer.
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // ClipRect holds left, top, right and bottom, not a width and height. Subtracting the
            // display origin makes it relative to the window, and the scale turns it into pixels.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x,
                        y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x,
                        y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            // Empty rectangles show nothing, and reversed ones would give glScissor a negative
            // size, which is an error. For the flip below: in a window 1080 high, top 100 and
            // bottom 300 give a scissor y of 780 and a height of 200.
            if (x1 <= x0 || y1 <= y0) continue;
            // The overlay's clip rectangles have a top-left origin.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(frame.height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            // Indices count from the command's own first vertex, so VtxOffset is added to them by
            // GL. The index position is given in bytes, hence the multiplication by the index
            // size.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                reinterpret_cast<void*>(static_cast<std::size_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                static_cast<GLint>(cmd.VtxOffset));
            ++drawCalls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
}

// Needs a current OpenGL context. Returns null if setup fails, with the partly made objects
// already released. Both callbacks may be empty.
std::unique_ptr<GlBackend> GlBackend::Create(std::function<void()> present,
                                             std::function<bool()> contextAlive) {
    auto impl = std::make_unique<Impl>();
    impl->present = std::move(present);
    impl->contextAlive = std::move(contextAlive);
    if (!impl->Init()) {
        impl->Release();
        return nullptr;
    }
    Log::Info("renderer: " + impl->deviceName);
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GlBackend::~GlBackend() {
    // GL names vanish with their context, and calling GL without one is undefined, so the deletes
    // are skipped once the context is reported gone. With no callback it is taken to be alive.
    if (!impl_->contextAlive || impl_->contextAlive()) impl_->Release();
}

const std::string& GlBackend::DeviceName() const {
    return impl_->deviceName;
}

// Draws one frame and returns the number of draw calls issued. An empty size, such as a minimized
// window may report, returns 0 after pruning and leaves the last size untouched.
int GlBackend::Draw(const RenderFrame& frame) {
    Impl& g = *impl_;
    g.drawCalls = 0;
    g.Prune();
    if (frame.width <= 0 || frame.height <= 0) return 0;
    g.lastWidth = frame.width;
    g.lastHeight = frame.height;

    // The frame's three vertex streams are uploaded once, before any camera draws, because batches
    // refer to them by index. A fresh glBufferData also lets the driver hand out new memory
    // instead of waiting for the previous frame.
    glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.instances.size() * sizeof(InstanceData)),
                 frame.instances.empty() ? nullptr : frame.instances.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, g.effectVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.effectVertices.size() * sizeof(EffectVertex)),
                 frame.effectVertices.empty() ? nullptr : frame.effectVertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.uiVertices.size() * sizeof(UiVertexData)),
                 frame.uiVertices.empty() ? nullptr : frame.uiVertices.data(), GL_STREAM_DRAW);

    const float scale = frame.quality.renderScale;
    // The margin keeps a scale that is 1 apart from rounding on the direct path. Scales above 1
    // also draw directly, at 1.
    const bool scaled = scale < 0.999f;
    GLuint target = 0;
    if (scaled) {
        // At 0.5, a 1920 x 1080 frame is drawn at 960 x 540. The minimum of 1 matters for tiny
        // windows: 1 pixel at 0.4 rounds to 0, which would give a target without storage.
        g.EnsureSceneTarget(Mathf::Max(1, static_cast<int>(std::lround(frame.width * scale))),
                            Mathf::Max(1, static_cast<int>(std::lround(frame.height * scale))));
        target = g.sceneFbo;
    }
    // Clears the whole target to black first, since the cameras may leave parts uncovered or clear
    // no colour themselves. Scissor and depth mask are set because both would restrict the clear.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    for (const CameraPass& pass : frame.cameras)
        g.DrawCamera(frame, pass, scaled ? scale : 1.f, target);

    if (scaled) {
        // The copy must come after the cameras and before the UI, which it would overwrite. A blit
        // obeys the scissor test, which is off at this point. Only colour is copied: linear
        // filtering is not allowed for depth.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, g.sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, g.sceneWidth, g.sceneHeight, 0, 0, frame.width, frame.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    g.DrawUi(frame);
    g.DrawOverlay(frame);
    glBindVertexArray(0);
    glUseProgram(0);
    // Checked once per frame, so the message does not tell which call failed. Reading the error
    // clears it, which keeps it from being reported again by the next frame.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        Log::Error("GL: error 0x" + [&] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04X", error);
            return std::string(hex);
        }() + " while drawing a frame");
    return g.drawCalls;
}

// Copies the back buffer at the size of the last frame; returns false before the first one. Call
// it after Draw and before Present, because the back buffer's contents are undefined after a swap.
bool GlBackend::ReadPixels(Bitmap& out) {
    Impl& g = *impl_;
    if (g.lastWidth <= 0 || g.lastHeight <= 0) return false;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(g.lastWidth) * g.lastHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, matching the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, g.lastWidth, g.lastHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The screen is opaque whatever blending left in its alpha channel.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    out = Bitmap::FromRgba(g.lastWidth, g.lastHeight, rgba.data(), false);
    return glGetError() == GL_NO_ERROR;
}

// Hands the finished frame to the window through the callback given to Create; without one it does
// nothing.
void GlBackend::Present() {
    if (impl_->present) impl_->present();
}

}  // namespace engine
