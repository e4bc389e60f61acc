/*
 * Draws a DrawList with OpenGL into an off-screen frame, which Present then stretches onto the
 * window and ReadFrame copies into a texture. Draw sizes the frame, clears and runs each pass, and
 * Execute sets the state for one item, fetching its program, texture and mesh from caches. The
 * caches upload again only when a version or revision number changes, and entries no longer needed
 * are released at the end of Draw. The GL context must be current for every call, construction and
 * destruction included.
 */
#include "engine/sdl_gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

// Vertex attribute slots every program is linked with, so that a scene's own
// shaders only need to use these names.
constexpr GLuint kPosition = 0, kNormalOrColor = 1, kUv0 = 2;

// The normal is passed on at whatever length the matrix gives it; the fragment stage normalises it
// after interpolation.
constexpr const char* kLitVertex = R"(#version 330 core
uniform mat4 _MVP;
uniform mat3 _NormalMatrix;
in vec3 inPosition;
in vec3 inNormal;
out vec3 vNormal;
void main() {
  gl_Position = _MVP * vec4(inPosition, 1.0);
  vNormal = _NormalMatrix * inNormal;
}
)";

// A key light from above, a little left and in front (on the camera's side
// for a default camera), plus a sky-to-ground ambient term, so that the faces
// of a shape read apart.
constexpr const char* kLitFragment = R"(#version 330 core
uniform vec4 _Color;
in vec3 vNormal;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toLight = normalize(vec3(-0.35, 0.8, -0.5));
  float diffuse = max(dot(n, toLight), 0.0);
  float ambient = mix(0.3, 0.45, n.y * 0.5 + 0.5);
  fragColor = vec4(_Color.rgb * min(ambient + 0.65 * diffuse, 1.0), _Color.a);
}
)";

// The tint is a uniform so that a new tint or fade re-uploads nothing.
constexpr const char* kUiVertex = R"(#version 330 core
uniform mat4 _MVP;
uniform vec4 _CanvasTint;
in vec3 inPosition;
in vec4 inColor;
in vec4 inUV0;
out vec4 vColor;
out vec4 vUV0;
void main() {
  gl_Position = _MVP * vec4(inPosition, 1.0);
  vColor = inColor * _CanvasTint;
  vUV0 = inUV0;
}
)";

// vColor already includes the canvas tint. _Color is white unless the material sets it, so by
// default only the texture and the tinted vertex colour count.
constexpr const char* kUiFragment = R"(#version 330 core
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec4 vColor;
in vec4 vUV0;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, vUV0.xy) * vColor * _Color;
}
)";

// The compiler's or linker's message, or empty when it succeeded.
std::string CompileStage(GLuint shader, const std::string& source) {
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return {};
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one character, so that a driver with no message still yields "compilation failed". An
  // empty result would read as success to the caller.
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.empty() || log[0] == '\0' ? "compilation failed" : log;
}

}  // namespace

// Owns a linked GL program and remembers the uniform locations already asked for.
struct GlRenderer::Program {
  GLuint id = 0;
  std::map<std::string, GLint> locations;

  ~Program() {
    if (id) glDeleteProgram(id);
  }
  // A name the program does not use is remembered as -1. OpenGL ignores a uniform set at -1, so
  // Execute can set _MainTex even on the lit program, which has no such uniform.
  GLint Location(const std::string& name) {
    auto it = locations.find(name);
    if (it == locations.end()) it = locations.emplace(name, glGetUniformLocation(id, name.c_str())).first;
    return it->second;
  }
  // Throws std::runtime_error with the driver's message.
  static std::unique_ptr<Program> Build(const std::string& vertex, const std::string& fragment, bool lit) {
    GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    std::string error = CompileStage(vs, vertex);
    if (error.empty()) error = CompileStage(fs, fragment);
    // Made before linking so that it owns the GL program: if the link fails, the throw below
    // destroys it and the id with it.
    auto p = std::make_unique<Program>();
    if (error.empty()) {
      p->id = glCreateProgram();
      glAttachShader(p->id, vs);
      glAttachShader(p->id, fs);
      // Attribute slots take effect only at link time, so they are bound first. Slot 1 is the
      // normal for lit meshes and the colour for UI ones.
      glBindAttribLocation(p->id, kPosition, "inPosition");
      glBindAttribLocation(p->id, kNormalOrColor, lit ? "inNormal" : "inColor");
      glBindAttribLocation(p->id, kUv0, "inUV0");
      glLinkProgram(p->id);
      GLint ok = 0;
      glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
      if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p->id, sizeof log, nullptr, log);
        error = log[0] ? log : "linking failed";
      }
    }
    // Reached on failure too, ahead of the throw. A shader still attached to a program is only
    // marked here, and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!error.empty()) throw std::runtime_error(error);
    return p;
  }
};

// The GL copy of one texture. The cache is keyed by address, so source tells whether the texture
// it was made for still exists.
struct GlRenderer::GpuTexture {
  Ref<Texture2D> source;
  GLuint id = 0;
  std::uint64_t version = 0;
  ~GpuTexture() {
    if (id) glDeleteTextures(1, &id);
  }
};

// The GL copy of one DrawMesh. vbo[0] holds lit positions or whole UI vertices; vbo[1] is filled
// only for lit meshes, with their normals.
struct GlRenderer::GpuMesh {
  MeshFormat format = MeshFormat::Ui;
  GLuint vao = 0, vbo[2] = {0, 0}, ibo = 0;
  GLsizei indexCount = 0;
  // Nothing uploaded yet.
  std::uint64_t revision = ~std::uint64_t{0};
  // The frame number this mesh was last drawn in; ReleaseDeadResources drops it once that falls
  // behind.
  std::uint64_t lastFrame = 0;
  // Sizes of the buffers as last allocated, which decide between overwriting and reallocating.
  std::size_t vertexBytes = 0, normalBytes = 0, indexBytes = 0;
  ~GpuMesh() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(2, vbo);
    glDeleteBuffers(1, &ibo);
  }
};

GlRenderer::GlRenderer() {
  // epoxy gives the version as ten times the major number plus the minor one, so 3.3 is 33.
  if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 is not available");
  litProgram_ = Program::Build(kLitVertex, kLitFragment, true);
  uiProgram_ = Program::Build(kUiVertex, kUiFragment, false);
  // Stands in for a missing texture: sampling it gives 1 in every channel, which leaves the other
  // colours as they are.
  white_ = std::make_unique<Texture2D>(1, 1);
}

// Programs and textures are released by their own destructors after this body.
GlRenderer::~GlRenderer() {
  meshes_.clear();
  if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
}

// Keeps the frame while its size stays the same. On a change the same GL objects get new storage,
// and the old contents are lost.
void GlRenderer::EnsureFrame(int width, int height) {
  if (frameBuffer_ && width == frameWidth_ && height == frameHeight_) return;
  if (!frameBuffer_) {
    glGenFramebuffers(1, &frameBuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    throw std::runtime_error("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " frame");
  // Recorded only once the frame is complete, so a size that failed is tried again at the next
  // Draw.
  frameWidth_ = width;
  frameHeight_ = height;
}

void GlRenderer::Draw(const DrawList& list) {
  EnsureFrame(list.width, list.height);
  ++frame_;
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glViewport(0, 0, list.width, list.height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque frame stays opaque: drawing alpha 0.5 over 1 gives
  // 0.5 + 1 * 0.5 = 1. The colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const DrawPass& pass : list.passes) {
    // glClear obeys both the scissor test and the depth mask, and the previous pass's last item
    // may have left a clip rectangle on or depth writes off.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (pass.clear == DrawPass::Clear::ColorAndDepth) {
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == DrawPass::Clear::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    for (const DrawItem& item : pass.items) Execute(pass, item);
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Must follow the passes, which stamp the meshes they draw with this frame's number.
  ReleaseDeadResources();
  drawnOnce_ = true;
}

// Sets depth, culling and scissor state afresh for each item, so that nothing carries over from
// the one before.
void GlRenderer::Execute(const DrawPass& pass, const DrawItem& item) {
  if (item.mesh.indices.empty()) return;
  switch (item.depth) {
    case DepthMode::Off:
      glDisable(GL_DEPTH_TEST);
      break;
    case DepthMode::TestAndWrite:
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      glDepthMask(GL_TRUE);
      break;
    // Equal depth passes here, unlike above, so an item lying exactly on a drawn surface still
    // shows. With writes off, such items never hide what is drawn after them.
    case DepthMode::Test:
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      break;
  }
  // Clockwise triangles in the window are the front ones. A model scaled by (-1, 1, 1) has
  // determinant -1, so counter-clockwise ones are taken instead.
  if (item.cullBack) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A mirroring scale turns the winding round.
    glFrontFace(glm::determinant(glm::mat3(item.model)) >= 0 ? GL_CW : GL_CCW);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (item.clip) {
    glEnable(GL_SCISSOR_TEST);
    // OpenGL rejects a negative size and would keep the previous rectangle; clamped to zero, the
    // clip hides the whole item.
    glScissor(item.clip->x, item.clip->y, std::max(0, item.clip->width), std::max(0, item.clip->height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  Program& p = ProgramFor(item.material.shader, item.mesh.format);
  glUseProgram(p.id);
  const Matrix4 mvp = pass.viewProjection * item.model;
  glUniformMatrix4fv(p.Location("_MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
  if (item.mesh.format == MeshFormat::Lit) {
    // Keeps normals perpendicular under uneven scale: with x scaled by 2, a slope's normal (1, 1,
    // 0) becomes (0.5, 1, 0), not (2, 1, 0).
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
    glUniformMatrix3fv(p.Location("_NormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
  }
  // TextureFor binds to whichever unit is active, so unit 0 is selected first to match the sampler
  // value set below.
  glActiveTexture(GL_TEXTURE0);
  TextureFor(item.material.texture);
  glUniform1i(p.Location("_MainTex"), 0);
  // Uniforms keep their values between draws, so white is set again before the material's own
  // colours, which may replace it.
  glUniform4f(p.Location("_Color"), 1, 1, 1, 1);
  if (item.mesh.format == MeshFormat::Ui) glUniform4fv(p.Location("_CanvasTint"), 1, glm::value_ptr(item.tint));
  for (const auto& [name, value] : item.material.colors)
    if (const GLint loc = p.Location(name); loc >= 0) glUniform4fv(loc, 1, glm::value_ptr(value));
  const GpuMesh& mesh = MeshFor(item.mesh);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
}

// Finds the buffers by the mesh's id, makes them on first sight or when the format changes, and
// uploads only when the revision differs. Returns with no vertex array bound after an upload, so
// the caller binds it.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const DrawMesh& mesh) {
  std::unique_ptr<GpuMesh>& slot = meshes_[mesh.id];
  if (!slot || slot->format != mesh.format) {
    slot = std::make_unique<GpuMesh>();
    slot->format = mesh.format;
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(2, slot->vbo);
    glGenBuffers(1, &slot->ibo);
    glBindVertexArray(slot->vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so each buffer is
    // bound before the attributes that read it.
    glBindBuffer(GL_ARRAY_BUFFER, slot->vbo[0]);
    if (mesh.format == MeshFormat::Lit) {
      glEnableVertexAttribArray(kPosition);
      glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
      glBindBuffer(GL_ARRAY_BUFFER, slot->vbo[1]);
      glEnableVertexAttribArray(kNormalOrColor);
      glVertexAttribPointer(kNormalOrColor, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
    } else {
      glEnableVertexAttribArray(kPosition);
      glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                            reinterpret_cast<void*>(offsetof(UiDrawVertex, position)));
      glEnableVertexAttribArray(kNormalOrColor);
      // Normalised, so a colour byte of 255 reaches the shader as 1.0.
      glVertexAttribPointer(kNormalOrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiDrawVertex),
                            reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
      glEnableVertexAttribArray(kUv0);
      glVertexAttribPointer(kUv0, 4, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                            reinterpret_cast<void*>(offsetof(UiDrawVertex, uv0)));
    }
    // The index buffer binding belongs to the vertex array, so it is made while that array is
    // still bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
    glBindVertexArray(0);
  }
  GpuMesh& m = *slot;
  m.lastFrame = frame_;
  if (m.revision == mesh.revision) return m;
  // A rebuilt mesh of the size it had overwrites the buffer it has.
  auto upload = [](GLenum target, GLuint buffer, const auto& span, std::size_t& bytes) {
    glBindBuffer(target, buffer);
    // Four vertices replaced by four others are written in place; replaced by six, they get new
    // storage.
    if (bytes == span.size_bytes() && bytes > 0) {
      glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), span.data());
    } else {
      glBufferData(target, static_cast<GLsizeiptr>(span.size_bytes()), span.data(), GL_DYNAMIC_DRAW);
      bytes = span.size_bytes();
    }
  };
  // Bound first because uploading the indices changes the bound vertex array's index buffer, which
  // must be this mesh's own.
  glBindVertexArray(m.vao);
  if (mesh.format == MeshFormat::Lit) {
    upload(GL_ARRAY_BUFFER, m.vbo[0], mesh.positions, m.vertexBytes);
    upload(GL_ARRAY_BUFFER, m.vbo[1], mesh.normals, m.normalBytes);
  } else {
    upload(GL_ARRAY_BUFFER, m.vbo[0], mesh.vertices, m.vertexBytes);
  }
  upload(GL_ELEMENT_ARRAY_BUFFER, m.ibo, mesh.indices, m.indexBytes);
  glBindVertexArray(0);
  m.indexCount = static_cast<GLsizei>(mesh.indices.size());
  m.revision = mesh.revision;
  ++meshUploads_;
  return m;
}

// Gives the built-in program of the format unless the shader brings GLSL of its own. Programs are
// cached per shader and format, since the two formats differ in slot 1 and in their default
// stages.
GlRenderer::Program& GlRenderer::ProgramFor(Shader* shader, MeshFormat format) {
  const bool lit = format == MeshFormat::Lit;
  Program& builtIn = lit ? *litProgram_ : *uiProgram_;
  if (!shader || (shader->VertexSource().empty() && shader->FragmentSource().empty())) return builtIn;
  auto it = shaderPrograms_.find({shader, format});
  // A dead reference means the entry belonged to a destroyed shader whose address is now in use
  // again, so the program is rebuilt.
  if (it == shaderPrograms_.end() || !it->second.first) {
    std::unique_ptr<Program> program;
    try {
      const char* vertex = lit ? kLitVertex : kUiVertex;
      const char* fragment = lit ? kLitFragment : kUiFragment;
      // A shader with only one stage is paired with the built-in other stage of this format.
      program = Program::Build(shader->VertexSource().empty() ? vertex : shader->VertexSource(),
                               shader->FragmentSource().empty() ? fragment : shader->FragmentSource(), lit);
    } catch (const std::runtime_error& e) {
      // Said once per shader; what it draws then has the built-in look.
      Debug::LogError("shader '" + shader->GetName() + "' does not build: " + e.what());
    }
    // A failed build is stored too, with a null program. That keeps the error from being logged
    // every frame and selects the built-in program below.
    it = shaderPrograms_.insert_or_assign({shader, format}, std::make_pair(Ref<Shader>(shader), std::move(program)))
             .first;
  }
  return it->second.second ? *it->second.second : builtIn;
}

// Leaves the texture bound to the active unit, uploading its pixels first if Version has moved
// since the last upload.
unsigned GlRenderer::TextureFor(Texture2D* texture) {
  if (!texture) texture = white_.get();
  auto& slot = textures_[texture];
  if (!slot || !slot->source) {
    slot = std::make_unique<GpuTexture>();
    slot->source = texture;
    glGenTextures(1, &slot->id);
    // One behind, so the check below always uploads a new slot. At version 0 this wraps to the
    // largest value, which still differs.
    slot->version = texture->Version() - 1;
  }
  glBindTexture(GL_TEXTURE_2D, slot->id);
  if (slot->version != texture->Version()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows bottom-up is what OpenGL expects for texture coordinate 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    // The minifying filter reads mipmaps, so they are made again after each upload.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot->version = texture->Version();
  }
  return slot->id;
}

// Textures and programs stay as long as their asset lives, drawn or not. Meshes stay only while
// drawn: one left out of a single frame is uploaded afresh when it returns.
void GlRenderer::ReleaseDeadResources() {
  std::erase_if(textures_, [](auto& entry) { return !entry.second || !entry.second->source; });
  std::erase_if(shaderPrograms_, [](auto& entry) { return !entry.second.first; });
  std::erase_if(meshes_, [this](auto& entry) { return entry.second->lastFrame != frame_; });
}

// Does nothing before the first completed Draw. The frame is stretched to fill the window, without
// keeping its proportions, and swapping the window's buffers is left to the caller.
void GlRenderer::Present(int drawableWidth, int drawableHeight) {
  if (!drawnOnce_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawableWidth, drawableHeight);
  // The scissor test would clip this copy; Draw leaves it off. At equal sizes pixels are copied
  // one to one, otherwise they are smoothed.
  glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    frameWidth_ == drawableWidth && frameHeight_ == drawableHeight ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Gives nullptr before the first completed Draw; otherwise the caller owns the image. glReadPixels
// returns the bottom row first, which is Texture2D's own order, so no flip is needed.
std::unique_ptr<Texture2D> GlRenderer::ReadFrame() {
  if (!drawnOnce_) return nullptr;
  auto image = std::make_unique<Texture2D>(frameWidth_, frameHeight_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, frameWidth_, frameHeight_, GL_RGBA, GL_UNSIGNED_BYTE, image->Pixels().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The frame is opaque whatever the blending left in its alpha.
  for (std::size_t i = 3; i < image->Pixels().size(); i += 4) image->Pixels()[i] = 255;
  return image;
}

}  // namespace engine
