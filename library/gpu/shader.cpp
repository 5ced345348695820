/*
 * Builds GL programs from shader source files. A path is formed from a resources folder and a
 * shader number, and its text is read once and cached for the whole process under a lock. Each
 * LShader compiles that text and keeps the compiled shader by path. LinkShaders joins the vertex
 * and fragment shaders into a program. Bind and SetUniform make that program current, and uniform
 * and attribute locations are looked up once per name and kept until the next link or assignment.
 * Texture-unit flags record which sampler uniforms were set, so RegisterTextureUnits can set them
 * again or set one sampler array instead.
 */
#include "library/gpu/shader.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "library/gpu/gl_error.h"
#include "library/gpu/gl_texture.h"
#include "library/system/files/file.h"
#include "library/system/files/load_text.h"
#include "library/system/files/standard_folders.h"
#include "library/system/threads/lock_object.h"

namespace {

// Matches the buffer size that callers of LShaderGetSourcePath must supply; both the folder copy
// and the output path are cut to it.
constexpr size_t kPathSize = 260;

using SourceMap = LMap<LMapStringKeyTemplate<char>, LStringLongTemplate<char>>;

// The texts of every shader file read, by path, for the life of the process.
SourceMap& ShaderNameToSource() {
    // A function-local static is built on first use, so the map exists for any caller regardless
    // of initialisation order; it is guarded by SourceMapLock, not by itself.
    static SourceMap map;
    return map;
}

LLockObject& SourceMapLock() {
    static LLockObject lock;
    return lock;
}

// gFolderLock guards gResourcesFolder; readers copy it out under the lock and format the path
// without it. An empty folder means the installed application folder is used.
std::mutex gFolderLock;
char gResourcesFolder[kPathSize] = {};

// The cached text, else the file's, which is read outside the lock.
bool SourceText(const char* path, LStringLongTemplate<char>& text) {
    {
        LLockScope scope(SourceMapLock());
        const LStringLongTemplate<char> none;
        // An empty result means not cached, so an empty file is not cached either and is read
        // again on each call.
        text = ShaderNameToSource().GetValue(path, none);
    }
    if (!text.IsEmpty()) return true;
    // The file is read with the lock released, so a slow read does not block other lookups; two
    // threads that miss at once both read the file and both store its text.
    if (!LLoadText(path, text) || text.IsEmpty()) return false;
    LLockScope scope(SourceMapLock());
    ShaderNameToSource().SetValue(path, text);
    return true;
}

// A text that does not compile is read again next time, so a mended file is
// taken up.
void ForgetSource(const char* path) {
    LLockScope scope(SourceMapLock());
    ShaderNameToSource().Delete(path);
}

}  // namespace

// Copies the folder under the lock, falls back to the installed resources folder, and leaves out
// empty when neither gives one. Example: folder "/res", number 12, vertex true gives
// "/res/vert/12.vert".
void LShaderGetSourcePath(char* out, int number, bool vertex) {
    char folder[kPathSize] = {};
    {
        std::lock_guard<std::mutex> lock(gFolderLock);
        snprintf(folder, sizeof folder, "%s", gResourcesFolder);
    }
    if (folder[0] == 0) LGetInstalledApplicationLXAResourcesFolder(folder);
    if (folder[0] == 0) {
        out[0] = 0;
        return;
    }
    const int written = vertex ? snprintf(out, kPathSize, "%s/vert/%d.vert", folder, number)
                               : snprintf(out, kPathSize, "%s/frag/%d.frag", folder, number);
    // A cut path would name another file.
    if (written < 0 || size_t(written) >= kPathSize) out[0] = 0;
}

void LShaderSetResourcesFolder(const char* folder) {
    std::lock_guard<std::mutex> lock(gFolderLock);
    // Null becomes the empty folder, which sends later lookups back to the installed folder; a
    // longer folder is cut to 259 bytes.
    snprintf(gResourcesFolder, sizeof gResourcesFolder, "%s", folder != nullptr ? folder : "");
}

// Copies handles only, so both objects then name the same GL program; m_compiledShaders is left as
// it was, and the location caches are emptied.
LShader& LShader::operator=(const LShader& other) {
    if (&other == this) return *this;
    m_loaded = other.m_loaded;
    m_bound = other.m_bound;
    m_program = other.m_program;
    m_vertexShader = other.m_vertexShader;
    m_fragmentShader = other.m_fragmentShader;
    m_validTextureUnits = other.m_validTextureUnits;
    m_textureArraySize = other.m_textureArraySize;
    m_highestValidUnit = other.m_highestValidUnit;
    m_attributeLocations.Clear();
    m_uniformLocations.Clear();
    return *this;
}

bool LShader::Load(const char* path, bool vertex) {
    // The current program is deleted first, so the new shader takes effect only after LinkShaders
    // creates a fresh program.
    DeleteProgram();
    GLuint shader = 0;
    const GLuint none = 0;
    const GLuint known = m_compiledShaders.GetValue(path, none);
    // A cached handle is reused only while GL still reports it as a shader; one deleted since it
    // was cached is compiled again.
    if (known != 0 && glIsShader(known) == GL_TRUE) {
        shader = known;
    } else {
        LStringLongTemplate<char> text;
        if (!SourceText(path, text)) return false;
        shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        if (shader == 0) return false;
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        // On failure the shader is deleted and the cached text dropped, so the next Load rereads
        // the file; the previous shader member keeps its value.
        if (compiled != GL_TRUE) {
            glDeleteShader(shader);
            ForgetSource(path);
            return false;
        }
        m_compiledShaders.SetValue(path, shader);
    }
    if (vertex) {
        m_vertexShader = shader;
    } else {
        m_fragmentShader = shader;
    }
    return true;
}

// Does nothing until both shaders are set. An existing program object is reused; after a Load
// there is none, so a new one is created.
void LShader::LinkShaders() {
    if (m_vertexShader == 0 || m_fragmentShader == 0) return;
    if (m_program == 0) {
        m_program = glCreateProgram();
        // If no program can be made, both shaders are deleted and cleared; their ids may remain in
        // m_compiledShaders, where Load's glIsShader check rejects them.
        if (m_program == 0) {
            glDeleteShader(m_vertexShader);
            glDeleteShader(m_fragmentShader);
            m_vertexShader = 0;
            m_fragmentShader = 0;
            return;
        }
    }
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    glLinkProgram(m_program);
    // Locations belong to the linked program, so the caches are emptied on every link, whether or
    // not it succeeds.
    m_attributeLocations.Clear();
    m_uniformLocations.Clear();
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glDeleteProgram(m_program);
        m_program = 0;
        m_loaded = false;
        return;
    }
    m_loaded = true;
}

bool LShader::IsValid() const {
    if (m_program == 0 || glIsProgram(m_program) != GL_TRUE) return false;
    // Pending GL errors are cleared first, so the check reports only errors raised by
    // glValidateProgram.
    LGLClearErrors();
    glValidateProgram(m_program);
    return LCheckLastOpenGLError();
}

void LShader::DeleteProgram() {
    // A handle GL no longer knows is left alone; otherwise the program is unbound first if this
    // object had bound it.
    if (m_program == 0 || glIsProgram(m_program) != GL_TRUE) return;
    if (m_bound) UnBind();
    glDeleteProgram(m_program);
    m_program = 0;
    m_loaded = false;
}

// Unlike DeleteProgram, drops the handles without deleting any GL object; the compiled-shader and
// location caches are kept.
LShader& LShader::Clear() {
    if (m_bound) UnBind();
    m_program = 0;
    m_vertexShader = 0;
    m_fragmentShader = 0;
    m_loaded = false;
    std::fill(m_validTextureUnits.begin(), m_validTextureUnits.end(), false);
    m_textureArraySize = 0;
    m_highestValidUnit = 0;
    return *this;
}

void LShader::Bind(bool) {
    // Only a linked program that validates is made current; otherwise m_bound keeps its value.
    if (!m_loaded || !IsValid()) return;
    glUseProgram(m_program);
    m_bound = true;
}

void LShader::UnBind() {
    glUseProgram(0);
    m_bound = false;
}

// Serves both uniform and attribute lookups. -1 is both the cache's miss value and GL's not-found
// answer, so a name GL does not know is asked of GL again on every call.
int LShader::Location(LMap<LMapStringKeyTemplate<char>, int>& cache, const char* name, bool uniform) {
    if (m_program == 0) return -1;
    const int none = -1;
    const int cached = cache.GetValue(name, none);
    if (cached != -1) return cached;
    const int location = uniform ? glGetUniformLocation(m_program, name) : glGetAttribLocation(m_program, name);
    if (location != -1) cache.SetValue(name, location);
    return location;
}

int LShader::GetUniformLocation(const char* name) { return Location(m_uniformLocations, name, true); }

int LShader::GetAttributeLocation(const char* name) { return Location(m_attributeLocations, name, false); }

template <class Set>
bool LShader::SetUniform(const char* name, Set set) {
    // glUniform calls write to the current program, so it is bound for the call and unbound
    // afterwards only when it was not bound before.
    const bool wasBound = m_bound;
    Bind(false);
    const int location = GetUniformLocation(name);
    if (location != -1) set(location);
    if (!wasBound) UnBind();
    return location != -1;
}

bool LShader::SetUniformScalar(const char* name, float value) {
    return SetUniform(name, [value](int location) { glUniform1f(location, value); });
}

bool LShader::SetUniformVector(const char* name, const LFloat4* values, unsigned long count) {
    // glUniform4fv reads count groups of four floats from values, which requires LFloat4 to be
    // exactly four packed floats.
    static_assert(sizeof(LFloat4) == 4 * sizeof(float));
    return SetUniform(name, [values, count](int location) {
        glUniform4fv(location, GLsizei(count), reinterpret_cast<const GLfloat*>(values));
    });
}

bool LShader::SetUniformMatrix(const char* name, const LMatrix<float>& matrix, bool transpose) {
    return SetUniform(name, [&matrix, transpose](int location) {
        float values[16];
        // GetPlatformMatrix fills the 16 floats that GL receives as one 4x4 matrix; transpose is
        // handed to GL unchanged.
        matrix.GetPlatformMatrix(values);
        glUniformMatrix4fv(location, 1, transpose ? GL_TRUE : GL_FALSE, values);
    });
}

bool LShader::SetTextureUnit(int unit) {
    char name[32];
    // Example: unit 3 sets the sampler "texUnit3" to 3. Only a unit whose uniform exists is
    // flagged for RegisterTextureUnits.
    snprintf(name, sizeof name, "texUnit%d", unit);
    const bool found = SetUniform(name, [unit](int location) { glUniform1i(location, unit); });
    if (found && unit >= 0) SetValidTextureUnit(unsigned(unit));
    return found;
}

void LShader::SetValidTextureUnit(unsigned long unit) {
    // A unit at or above the GL limit is ignored. The flag vector grows to the limit on first use
    // and does not shrink, and m_highestValidUnit bounds the loop in RegisterTextureUnits.
    const int units = LGLTexture2::GetMaxTextureUnits();
    if (unit >= unsigned(units)) return;
    if (m_validTextureUnits.size() < size_t(units)) m_validTextureUnits.resize(size_t(units), false);
    m_validTextureUnits[unit] = true;
    m_highestValidUnit = std::max<uint64_t>(m_highestValidUnit, unit);
}

bool LShader::IsValidTextureUnit(unsigned long unit) const {
    return unit < m_validTextureUnits.size() && m_validTextureUnits[unit];
}

bool LShader::SetTextureUnitArray() {
    // Fills units 0 to size-1 with their own indices, e.g. size 4 sets arTexUnit to {0,1,2,3}; a
    // size above the GL unit limit is refused.
    if (m_textureArraySize > uint64_t(LGLTexture2::GetMaxTextureUnits())) return false;
    std::vector<GLint> units(m_textureArraySize);
    for (size_t i = 0; i < units.size(); ++i) units[i] = GLint(i);
    return SetUniform("arTexUnit",
                      [&units](int location) { glUniform1iv(location, GLsizei(units.size()), units.data()); });
}

// When an array size is set, only the array is set; otherwise the sampler of each flagged unit
// from 0 up to the highest is set again.
void LShader::RegisterTextureUnits() {
    if (m_textureArraySize != 0) {
        SetTextureUnitArray();
        return;
    }
    for (uint64_t unit = 0; unit <= m_highestValidUnit; ++unit) {
        if (IsValidTextureUnit(unit)) SetTextureUnit(int(unit));
    }
}
