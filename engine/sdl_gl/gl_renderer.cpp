#include "engine/sdl_gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdio>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/canvas_renderer.h"
#include "engine/ui_toolkit/graphic.h"

namespace engine {

namespace {

// Vertex attribute slots every program is linked with, so that a scene's own
// shaders only need to use these names.
constexpr GLuint kPosition = 0, kNormalOrColor = 1, kUv0 = 2;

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

constexpr const char* kUiVertex = R"(#version 330 core
uniform mat4 _MVP;
in vec3 inPosition;
in vec4 inColor;
in vec4 inUV0;
out vec4 vColor;
out vec4 vUV0;
void main() {
  gl_Position = _MVP * vec4(inPosition, 1.0);
  vColor = inColor;
  vUV0 = inUV0;
}
)";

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
  std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.empty() || log[0] == '\0' ? "compilation failed" : log;
}

}  // namespace

struct GlRenderer::Program {
  GLuint id = 0;
  std::map<std::string, GLint> locations;

  ~Program() {
    if (id) glDeleteProgram(id);
  }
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
    auto p = std::make_unique<Program>();
    if (error.empty()) {
      p->id = glCreateProgram();
      glAttachShader(p->id, vs);
      glAttachShader(p->id, fs);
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!error.empty()) throw std::runtime_error(error);
    return p;
  }
};

struct GlRenderer::GpuTexture {
  Ref<Texture2D> source;
  GLuint id = 0;
  std::uint64_t version = 0;
  ~GpuTexture() {
    if (id) glDeleteTextures(1, &id);
  }
};

GlRenderer::GlRenderer() {
  if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 is not available");
  litProgram_ = Program::Build(kLitVertex, kLitFragment, true);
  uiProgram_ = Program::Build(kUiVertex, kUiFragment, false);
  white_ = std::make_unique<Texture2D>(1, 1);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                        reinterpret_cast<void*>(offsetof(UiDrawVertex, position)));
  glEnableVertexAttribArray(kNormalOrColor);
  glVertexAttribPointer(kNormalOrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiDrawVertex),
                        reinterpret_cast<void*>(offsetof(UiDrawVertex, color)));
  glEnableVertexAttribArray(kUv0);
  glVertexAttribPointer(kUv0, 4, GL_FLOAT, GL_FALSE, sizeof(UiDrawVertex),
                        reinterpret_cast<void*>(offsetof(UiDrawVertex, uv0)));
  glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
  for (auto& [type, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(2, m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
  if (frameBuffer_) glDeleteFramebuffers(1, &frameBuffer_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
}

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
  frameWidth_ = width;
  frameHeight_ = height;
}

void GlRenderer::RenderFrame(World& world) {
  const int width = std::max(1, world.Settings().screenWidth), height = std::max(1, world.Settings().screenHeight);
  EnsureFrame(width, height);
  ReleaseDeadResources();
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Root canvases by how they are placed: over the screen, before a camera,
  // or in the world.
  std::vector<Canvas*> overlay, inWorld;
  std::map<const Camera*, std::vector<Canvas*>> beforeCamera;
  for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
    if (!c->IsEnabled() || !c->IsRootCanvas()) continue;
    Camera* cam = c->worldCamera.Get();
    if (c->renderMode == RenderMode::WorldSpace)
      inWorld.push_back(c);
    else if (c->renderMode == RenderMode::ScreenSpaceCamera && cam && cam->IsActiveAndEnabled())
      beforeCamera[cam].push_back(c);
    else
      overlay.push_back(c);
  }

  bool first = true;
  for (Camera* camera : Camera::AllCameras()) {
    if (first) {
      const Color bg = camera->backgroundColor;
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      first = false;
    } else {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    DrawMeshRenderers(world, *camera);
    // Canvases in the scene are hidden by what stands in front of them, but
    // do not hide each other: they draw in hierarchy order.
    const Matrix4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (Canvas* c : inWorld) DrawCanvas(*c, viewProjection);
    if (auto it = beforeCamera.find(camera); it != beforeCamera.end())
      for (Canvas* c : it->second) DrawCanvas(*c, viewProjection);
    glDepthMask(GL_TRUE);
  }
  // Over everything: canvas units are screen pixels from the bottom-left.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const Matrix4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1e5f, 1e5f);
  for (Canvas* c : overlay) DrawCanvas(*c, screen);
  drawnOnce_ = true;
}

void GlRenderer::DrawCanvas(Canvas& canvas, const Matrix4& viewProjection) {
  std::vector<UiDrawVertex> vertices;
  // Depth first, in hierarchy order: later siblings draw over earlier ones
  // and children over their parents.
  auto visit = [&](auto&& self, const Transform& t) -> void {
    const GameObject& go = t.GetGameObject();
    if (!go.ActiveSelf()) return;
    for (const Canvas* nested : go.GetComponents<Canvas>())
      if (!nested->IsEnabled()) return;
    if (const CanvasRenderer* cr = go.GetComponent<CanvasRenderer>()) {
      bool shown = true;
      for (const Graphic* g : go.GetComponents<Graphic>()) shown = shown && g->IsEnabled();
      const UIMesh& mesh = cr->GetMesh();
      if (shown && !mesh.vertices.empty()) {
        const Color tint = cr->GetColor() * Color(1, 1, 1, CanvasGroup::CombinedAlpha(go));
        vertices.clear();
        vertices.reserve(mesh.vertices.size());
        for (const UIVertex& v : mesh.vertices) {
          const Color c = Color(v.color.r, v.color.g, v.color.b, v.color.a) / 255.0f * tint;
          vertices.push_back({v.position, ToColor32(c), v.uv0});
        }
        DrawUiMesh(viewProjection * t.LocalToWorldMatrix(), vertices, mesh.indices, cr->GetMaterial(0),
                   cr->GetTexture());
      }
    }
    for (const Transform* child : t.Children()) self(self, *child);
  };
  if (canvas.GetGameObject().ActiveInHierarchy()) visit(visit, canvas.GetTransform());
}

void GlRenderer::DrawMeshRenderers(World& world, const Camera& camera) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  Program& p = *litProgram_;
  glUseProgram(p.id);
  const Matrix4 viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
  for (MeshRenderer* r : world.FindObjectsOfType<MeshRenderer>()) {
    if (!r->IsEnabled()) continue;
    const Matrix4 model = r->GetTransform().LocalToWorldMatrix();
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    // A mirroring scale turns the winding round.
    glFrontFace(glm::determinant(glm::mat3(model)) >= 0 ? GL_CW : GL_CCW);
    const Matrix4 mvp = viewProjection * model;
    glUniformMatrix4fv(p.Location("_MVP"), 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(p.Location("_NormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(p.Location("_Color"), 1, glm::value_ptr(r->color));
    const GpuMesh& mesh = MeshFor(r->mesh);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
}

const GlRenderer::GpuMesh& GlRenderer::MeshFor(PrimitiveType type) {
  if (auto it = meshes_.find(type); it != meshes_.end()) return it->second;
  const MeshData& data = GetPrimitiveMesh(type);
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(2, m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(Vector3)), data.positions.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.normals.size() * sizeof(Vector3)), data.normals.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kNormalOrColor);
  glVertexAttribPointer(kNormalOrColor, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  m.indexCount = static_cast<int>(data.indices.size());
  return meshes_.emplace(type, m).first->second;
}

GlRenderer::Program& GlRenderer::UiDefaultProgram() { return *uiProgram_; }

GlRenderer::Program& GlRenderer::ProgramFor(Shader* shader) {
  if (!shader || (shader->VertexSource().empty() && shader->FragmentSource().empty())) return UiDefaultProgram();
  auto it = shaderPrograms_.find(shader);
  if (it == shaderPrograms_.end() || !it->second.first) {
    std::unique_ptr<Program> program;
    try {
      program = Program::Build(shader->VertexSource().empty() ? kUiVertex : shader->VertexSource(),
                               shader->FragmentSource().empty() ? kUiFragment : shader->FragmentSource(), false);
    } catch (const std::runtime_error& e) {
      // Said once per shader; its graphics then draw with the default look.
      std::fprintf(stderr, "protoplay: shader '%s' does not build: %s\n", shader->GetName().c_str(), e.what());
    }
    it = shaderPrograms_.insert_or_assign(shader, std::make_pair(Ref<Shader>(shader), std::move(program))).first;
  }
  return it->second.second ? *it->second.second : UiDefaultProgram();
}

unsigned GlRenderer::TextureFor(Texture2D* texture) {
  if (!texture) texture = white_.get();
  auto& slot = textures_[texture];
  if (!slot || !slot->source) {
    slot = std::make_unique<GpuTexture>();
    slot->source = texture;
    glGenTextures(1, &slot->id);
    slot->version = texture->Version() - 1;
  }
  glBindTexture(GL_TEXTURE_2D, slot->id);
  if (slot->version != texture->Version()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows bottom-up is what OpenGL expects for texture coordinate 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->Width(), texture->Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot->version = texture->Version();
  }
  return slot->id;
}

void GlRenderer::ReleaseDeadResources() {
  std::erase_if(textures_, [](auto& entry) { return !entry.second || !entry.second->source; });
  std::erase_if(shaderPrograms_, [](auto& entry) { return !entry.second.first; });
}

void GlRenderer::DrawUiMesh(const Matrix4& objectToClip, const std::vector<UiDrawVertex>& vertices,
                            const std::vector<std::uint32_t>& indices, Material* material, Texture2D* texture) {
  if (vertices.empty() || indices.empty()) return;
  Program& p = ProgramFor(material ? material->GetShader() : nullptr);
  glUseProgram(p.id);
  glUniformMatrix4fv(p.Location("_MVP"), 1, GL_FALSE, glm::value_ptr(objectToClip));
  glActiveTexture(GL_TEXTURE0);
  TextureFor(texture);
  glUniform1i(p.Location("_MainTex"), 0);
  glUniform4f(p.Location("_Color"), 1, 1, 1, 1);
  if (material)
    for (const auto& [name, value] : material->Colors())
      if (const GLint loc = p.Location(name); loc >= 0) glUniform4fv(loc, 1, glm::value_ptr(value));
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiDrawVertex)), vertices.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void GlRenderer::Present(int drawableWidth, int drawableHeight) {
  if (!drawnOnce_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, drawableWidth, drawableHeight);
  glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                    frameWidth_ == drawableWidth && frameHeight_ == drawableHeight ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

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
