/*
 * Swaps GLEW's glBufferData pointer for a hook that snapshots GL state at array-buffer uploads,
 * then replays those snapshots in a second context. RecordGlDraws installs the hook, runs the
 * caller's frame and afterwards reads the blend factors and depth clamp once for the whole frame.
 * The hook finds the recording and the real function through function-local statics, so one
 * recording runs at a time. PlainGlReplay consumes the finished recording: Prepare must succeed
 * before Frame, because it makes the program copies, vertex buffer and frame buffer that Frame
 * uses.
 */
#pragma once

// What the interpreter draws on OpenGL, recorded from one of its pictures and drawn again by a
// plain loop: a benchmark's peer of the same triangles, textures and programs (under a display).
//
//   Testing::OpenGlInterpreter gl(640, 480, 4);
//   gl.Frame(list);                               // programs made, textures uploaded
//   Testing::GlDrawRecording recording;
//   Testing::RecordGlDraws(recording, [&] { gl.Frame(list); });
//   Testing::PlainGlReplay plain(gl.Window(), 640, 480, 4);
//   if (!plain.Ok() || !plain.Prepare(recording, gl.Window())) { ...skip... }
//   plain.Frame(recording);                       // the same draws, state set where it changes
//
// The recording takes, at each vertex upload of the rendering API (which comes just before each
// of its draws), the floats and the OpenGL state they are drawn with: program and its uniform
// values, the textures of units 0 and 1, blending, depth, polygon offset, scissor and viewport.
// The replay draws them on a context of its own that shares the textures (its programs are
// copies of the interpreter's, so that neither side's uniform values are the other's): its own
// frame buffer with the same samples cleared, each state set only where it differs from the draw
// before, the floats uploaded and drawn, the frame buffer resolved onto its window, glFinish.

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "testing/SdlTestWindow.h"

namespace Testing {

// One scalar uniform. isFloat says whether f or i holds the value; the other keeps its 0, so
// comparing every field is a correct equality test.
struct GlUniformValue {
    GLint location = -1;
    bool isFloat = false;
    float f = 0;
    GLint i = 0;
    bool operator==(const GlUniformValue& o) const {
        return location == o.location && isFloat == o.isFloat && f == o.f && i == o.i;
    }
};

// Layout of one enabled vertex attribute: size counts components, while stride and offset are in
// bytes. No component type is kept, since the replay declares each attribute as GL_FLOAT.
struct GlAttrib {
    GLuint location = 0;
    GLint size = 0;
    GLint stride = 0;
    uintptr_t offset = 0;
};

// The state Frame compares field by field with the previous draw's. Enum and box values are GLint
// because glGetIntegerv writes them; Frame casts back where GL wants a GLenum.
struct GlDrawState {
    GLuint program = 0;
    GLuint textures[2] = {};
    GLboolean blend = GL_FALSE, depthTest = GL_FALSE, depthMask = GL_FALSE, offset = GL_FALSE, scissor = GL_FALSE;
    GLint depthFunc = GL_LESS;
    GLfloat offsetFactor = 0, offsetUnits = 0;
    GLint scissorBox[4] = {}, viewport[4] = {};
};

// One upload with everything needed to draw it later. It owns a copy of the vertex floats, so it
// outlives the buffer the renderer passed in.
struct RecordedGlDraw {
    GlDrawState state;
    std::vector<GlUniformValue> uniforms;
    std::vector<GlAttrib> attribs;
    std::vector<float> floats;
    GLsizei vertices = 0;
    bool toOtherFramebuffer = false;
};

struct GlDrawRecording {
    bool on = false;
    // -1 means no draw seen yet; 0 cannot serve, as it is the name of the window's own frame
    // buffer.
    GLint gameFramebuffer = -1;
    std::vector<RecordedGlDraw> draws;
    // Source RGB, destination RGB, source alpha, destination alpha: the argument order of
    // glBlendFuncSeparate.
    GLint blendFunc[4] = {};
    GLboolean depthClamp = GL_FALSE;

    // Frame does not read this flag and replays such draws into its single frame buffer with the
    // rest, so this count is how a caller learns that the recorded picture used more than one
    // target.
    size_t OtherFramebufferDraws() const {
        return static_cast<size_t>(std::count_if(draws.begin(), draws.end(),
                                                 [](const RecordedGlDraw& d) { return d.toOtherFramebuffer; }));
    }
};

// Returns a reference to the pointer so that RecordGlDraws can set and clear it. The hook needs
// this global route because its signature is fixed by OpenGL and has no room for a recording.
inline GlDrawRecording*& ActiveGlRecordingSlot() {
    static GlDrawRecording* recording = nullptr;
    return recording;
}

// Valid only while the slot is set; the hook tests the slot for null before calling this.
inline GlDrawRecording& ActiveGlRecording() {
    return *ActiveGlRecordingSlot();
}

// Holds the function that the hook forwards to. Calling glBufferData by name from inside the hook
// would go through the replaced pointer and recurse.
inline PFNGLBUFFERDATAPROC& RealGlBufferData() {
    static PFNGLBUFFERDATAPROC real = nullptr;
    return real;
}

// Reads the current values of a program's scalar uniforms and 2D samplers, one entry per array
// element. Vectors, matrices and other types are left out.
inline std::vector<GlUniformValue> GlUniformsOf(GLuint program) {
    std::vector<GlUniformValue> out;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; u++) {
        char name[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(u), sizeof name, &length, &size, &type, name);
        // GL reports an array by its first element, so the subscript is cut off and rebuilt per
        // element: v[0] with size 3 is looked up as v[0], v[1] and v[2].
        if (char* bracket = std::strchr(name, '[')) {
            *bracket = '\0';
        }
        for (GLint e = 0; e < size; e++) {
            const std::string element = size > 1 ? std::string(name) + "[" + std::to_string(e) + "]" : name;
            GlUniformValue v;
            v.location = glGetUniformLocation(program, element.c_str());
            // Active uniforms without a location, such as built-ins and members of uniform blocks,
            // cannot be set with glUniform and are skipped.
            if (v.location < 0) {
                continue;
            }
            v.isFloat = type == GL_FLOAT;
            if (v.isFloat) {
                glGetUniformfv(program, v.location, &v.f);
            } else if (type == GL_INT || type == GL_BOOL || type == GL_SAMPLER_2D) {
                glGetUniformiv(program, v.location, &v.i);
            } else {
                continue;
            }
            out.push_back(v);
        }
    }
    return out;
}

// The rendering API's vertex upload, which comes just before each of its draws.
inline void GLAPIENTRY RecordingGlBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // A null data pointer only reserves storage and has no floats to copy, so it is passed on
    // unrecorded, as are uploads to other targets.
    if (ActiveGlRecordingSlot() != nullptr && ActiveGlRecording().on && target == GL_ARRAY_BUFFER && data != nullptr) {
        RecordedGlDraw d;
        GlDrawState& s = d.state;
        GLint value = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        s.program = static_cast<GLuint>(value);
        // The loop below must switch units to query their bindings. The active unit is saved and
        // put back, or the renderer's next glBindTexture would land on unit 1.
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (int unit = 0; unit < 2; unit++) {
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
            s.textures[unit] = static_cast<GLuint>(value);
        }
        glActiveTexture(static_cast<GLenum>(active));
        s.blend = glIsEnabled(GL_BLEND);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        s.offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &s.offsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &s.offsetUnits);
        s.scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, s.scissorBox);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
        // The first recorded draw defines the game's frame buffer. If it goes to 3 and a later one
        // to 5, the later one is flagged as drawn elsewhere.
        if (ActiveGlRecording().gameFramebuffer < 0) {
            ActiveGlRecording().gameFramebuffer = value;
        }
        d.toOtherFramebuffer = value != ActiveGlRecording().gameFramebuffer;
        d.uniforms = GlUniformsOf(s.program);
        GLint stride = 0;
        // 16 is the least number of attribute locations that OpenGL guarantees, so each of these
        // queries is valid.
        for (GLuint location = 0; location < 16; location++) {
            GLint enabled = 0;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            if (enabled == 0) {
                continue;
            }
            GlAttrib a;
            a.location = location;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            // With a vertex buffer bound, the attribute pointer is really a byte offset into that
            // buffer, which is why it can be reused with the replay's own buffer.
            a.offset = reinterpret_cast<uintptr_t>(pointer);
            // The last enabled attribute's stride wins; the vertex count below relies on
            // interleaved attributes sharing one stride.
            stride = a.stride;
            d.attribs.push_back(a);
        }
        const auto* floats = static_cast<const float*>(data);
        d.floats.assign(floats, floats + static_cast<size_t>(size) / sizeof(float));
        // An upload of 288 bytes with a stride of 32 gives 9 vertices and 72 floats. With no
        // enabled attribute the stride stays 0, and the count becomes 0 instead of dividing by
        // zero.
        d.vertices = stride > 0 ? static_cast<GLsizei>(size / stride) : 0;
        ActiveGlRecording().draws.push_back(std::move(d));
    }
    // The real upload happens whether or not anything was recorded, so the interpreter's own
    // picture is still drawn.
    RealGlBufferData()(target, size, data, usage);
}


// Runs `frame` (one picture of the interpreter on the current context) with its draws recorded.
template <typename F>
void RecordGlDraws(GlDrawRecording& recording, F&& frame) {
    // Drops any earlier draws and returns gameFramebuffer to -1, so a recording object can be
    // reused.
    recording = GlDrawRecording{};
    ActiveGlRecordingSlot() = &recording;
    // Has to come before the swap on the next line; afterwards glBufferData would already be the
    // hook.
    RealGlBufferData() = glBufferData;
    glBufferData = RecordingGlBufferData;
    recording.on = true;
    frame();
    recording.on = false;
    glBufferData = RealGlBufferData();
    ActiveGlRecordingSlot() = nullptr;
    // Read from the context that frame() leaves current. Prepare applies these values once, so
    // they stand for every draw of the picture.
    glGetIntegerv(GL_BLEND_SRC_RGB, &recording.blendFunc[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &recording.blendFunc[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &recording.blendFunc[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &recording.blendFunc[3]);
    recording.depthClamp = glIsEnabled(GL_DEPTH_CLAMP);
}

class PlainGlReplay {
  public:
    // The comma expression makes shareFrom's context current before mWindow is constructed. A
    // sample count of 1 or less becomes 0, which asks for single-sampled storage; 4 stays 4.
    PlainGlReplay(SdlTestWindow& shareFrom, int width, int height, GLsizei samples)
        : mWindow((shareFrom.MakeCurrent(), SdlTestWindow::Api::OpenGL), width, height, true),
          mWidth(width),
          mHeight(height),
          mSamples(samples > 1 ? samples : 0) {}

    // mFbo is nonzero only once Prepare has got as far as creating its objects. They are deleted
    // with mWindow's context current, as frame buffer names belong to one context; mWindow itself
    // is destroyed after this body.
    ~PlainGlReplay() {
        if (mFbo != 0) {
            mWindow.MakeCurrent();
            glDeleteFramebuffers(1, &mFbo);
            glDeleteRenderbuffers(2, mRenderbuffers);
            glDeleteBuffers(1, &mBuffer);
            for (auto& [from, to] : mPrograms) {
                glDeleteProgram(to);
            }
        }
    }

    // Reports on the window alone; whether the programs could be copied is Prepare's result.
    bool Ok() const { return mWindow.Ok(); }
    const std::string& Error() const { return mWindow.Error(); }

    // Copies of the recorded programs for this context; false when the driver gives no binaries.
    bool Prepare(const GlDrawRecording& recording, SdlTestWindow& from) {
        std::map<GLuint, std::vector<uint8_t>> binaries;
        std::map<GLuint, GLenum> formats;
        // The binaries are read with the source window's context current, then loaded after
        // switching to mWindow. Each program is fetched once, however many draws use it.
        from.MakeCurrent();
        for (const RecordedGlDraw& d : recording.draws) {
            if (binaries.count(d.state.program) != 0) {
                continue;
            }
            GLint length = 0;
            glGetProgramiv(d.state.program, GL_PROGRAM_BINARY_LENGTH, &length);
            if (length <= 0) {
                return false;
            }
            std::vector<uint8_t>& bytes = binaries[d.state.program];
            bytes.resize(static_cast<size_t>(length));
            GLenum format = 0;
            glGetProgramBinary(d.state.program, length, nullptr, &format, bytes.data());
            formats[d.state.program] = format;
        }
        mWindow.MakeCurrent();
        for (auto& [program, bytes] : binaries) {
            const GLuint copy = glCreateProgram();
            glProgramBinary(copy, formats[program], bytes.data(), static_cast<GLsizei>(bytes.size()));
            GLint linked = 0;
            glGetProgramiv(copy, GL_LINK_STATUS, &linked);
            // A driver may refuse a binary, and glProgramBinary reports that through the link
            // status.
            if (linked == 0) {
                return false;
            }
            mPrograms[program] = copy;
        }
        glGenBuffers(1, &mBuffer);
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glGenRenderbuffers(2, mRenderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[0]);
        // Colour and depth storage take the same sample count, since a frame buffer with differing
        // counts is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, GL_RGBA8, mWidth, mHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, GL_DEPTH24_STENCIL8, mWidth, mHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderbuffers[1]);
        glBlendFuncSeparate(static_cast<GLenum>(recording.blendFunc[0]), static_cast<GLenum>(recording.blendFunc[1]),
                            static_cast<GLenum>(recording.blendFunc[2]), static_cast<GLenum>(recording.blendFunc[3]));
        recording.depthClamp ? glEnable(GL_DEPTH_CLAMP) : glDisable(GL_DEPTH_CLAMP);
        return true;
    }

    // Draws the whole recording and waits for it. It can be called repeatedly after Prepare.
    void Frame(const GlDrawRecording& recording) {
        mWindow.MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glViewport(0, 0, mWidth, mHeight);
        // glClear obeys the scissor box and the depth mask, and the previous Frame may have ended
        // with either restricting it, so both are reset first.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        GlDrawState s;
        s.depthMask = GL_TRUE;
        // Forces every state to be set for the first draw, because s holds defaults and not what
        // the context really has.
        bool first = true;
        GLuint program = 0;
        for (const RecordedGlDraw& d : recording.draws) {
            const GlDrawState& n = d.state;
            if (first || n.program != s.program) {
                program = mPrograms[n.program];
                glUseProgram(program);
                // Attributes are set only when the program changes, which relies on draws of one
                // program sharing a layout. glVertexAttribPointer captures the buffer bound at
                // that moment, so mBuffer must already be bound; later uploads to it keep these
                // pointers valid.
                for (const GlAttrib& a : d.attribs) {
                    glEnableVertexAttribArray(a.location);
                    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, a.stride,
                                          reinterpret_cast<const void*>(a.offset));
                }
            }
            // Uniform values live in the program object and survive program switches and frames,
            // so the remembered values are kept per program and are not cleared between calls.
            std::vector<GlUniformValue>& set = mUniforms[program];
            for (const GlUniformValue& u : d.uniforms) {
                auto at = std::find_if(set.begin(), set.end(), [&](const GlUniformValue& v) { return v.location == u.location; });
                if (at != set.end() && *at == u) {
                    continue;
                }
                u.isFloat ? glUniform1f(u.location, u.f) : glUniform1i(u.location, u.i);
                if (at != set.end()) {
                    *at = u;
                } else {
                    set.push_back(u);
                }
            }
            for (int unit = 0; unit < 2; unit++) {
                if (first || n.textures[unit] != s.textures[unit]) {
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
                    glBindTexture(GL_TEXTURE_2D, n.textures[unit]);
                }
            }
            if (first || n.blend != s.blend) {
                n.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            }
            if (first || n.depthTest != s.depthTest) {
                n.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            }
            if (first || n.depthMask != s.depthMask) {
                glDepthMask(n.depthMask);
            }
            if (first || n.depthFunc != s.depthFunc) {
                glDepthFunc(static_cast<GLenum>(n.depthFunc));
            }
            // The enable flag and both offset values are compared as one group, so a change in one
            // of them sets all three again.
            if (first || n.offset != s.offset || n.offsetFactor != s.offsetFactor || n.offsetUnits != s.offsetUnits) {
                n.offset ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(n.offsetFactor, n.offsetUnits);
            }
            if (first || n.scissor != s.scissor) {
                n.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
            }
            if (first || std::memcmp(n.scissorBox, s.scissorBox, sizeof n.scissorBox) != 0) {
                glScissor(n.scissorBox[0], n.scissorBox[1], n.scissorBox[2], n.scissorBox[3]);
            }
            if (first || std::memcmp(n.viewport, s.viewport, sizeof n.viewport) != 0) {
                glViewport(n.viewport[0], n.viewport[1], n.viewport[2], n.viewport[3]);
            }
            s = n;
            first = false;
            // Replaces the buffer's whole storage for each draw, matching the upload per draw that
            // was recorded.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.floats.size() * sizeof(float)), d.floats.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, d.vertices);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and destination rectangles are equal because a multisampled frame buffer can be
        // resolved but not scaled by a blit.
        glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // Blocks until the GPU has finished, so time measured around Frame includes the drawing
        // and not just the submission.
        glFinish();
    }

  private:
    // Declared first, so the window and its context exist before the other members and are
    // destroyed after them.
    SdlTestWindow mWindow;
    // Recorded program name to its copy in this context.
    std::map<GLuint, GLuint> mPrograms;
    // Last values set, keyed by the copy's name and not by the recorded one.
    std::map<GLuint, std::vector<GlUniformValue>> mUniforms;
    int mWidth, mHeight;
    GLsizei mSamples;
    GLuint mFbo = 0, mRenderbuffers[2] = {}, mBuffer = 0;
};

}  // namespace Testing
