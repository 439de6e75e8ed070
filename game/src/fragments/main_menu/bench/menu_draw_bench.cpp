// The main menu's frame (menu_bench_scene.h) drawn on OpenGL (under a display: xvfb-run -a ...):
// the list is built once by the game's code on the booted kernel and kept, then drawn every
// picture as the program draws a menu whose pointer moves (no picture equal to the one before)
// through the display-list interpreter and the OpenGL rendering API, at 640 x 480 with 4 samples
// (the first start's settings) and with 1, against a plain loop of the same triangles and textures.
//
// The plain loop's draws are recorded from one of the interpreter's pictures: at each vertex
// upload of the rendering API the bench takes the floats and the OpenGL state they are drawn
// with (program and its uniform values, the textures of units 0 and 1, blending, depth, polygon
// offset, scissor and viewport). The loop then draws them on a context of its own that shares
// the textures (its programs are copies of the interpreter's, so that neither side's uniform
// values are the other's): its own multisampled frame buffer cleared, each state set only where
// it differs from the draw before, the floats uploaded and drawn, the frame buffer resolved onto
// its window, glFinish. Both sides run in alternating rounds; the counters are the medians of
// the rounds: processor time of the whole process per picture (the software driver's threads
// too) as ms and plain_ms with their ratio x_plain, and the main thread's alone as main_ms and
// plain_main_ms with x_plain_main; draws per picture. Wall times swing on a shared machine: the
// ratios of one run are the figures to compare; count instructions with callgrind to attribute
// them (the interpreter reads lists only through host pointers, so keep memory above 4 GiB):
//
//     LP_NUM_THREADS=1 GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0 valgrind --tool=callgrind
//         --aspace-minaddr=0x200000000 build/game/src/fragments/main_menu/menu_draw_bench
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "fragments/main_menu/bench/menu_bench_scene.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "graphics/display_list.h"
#include "testing/BenchSmoke.h"
#include "testing/OpenGlInterpreter.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kWidth = 640, kHeight = 480;

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
Gfx* g_list = nullptr;

// The menu's list, built once into a fresh display-list buffer and ended with G_ENDDL.
void BuildList() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    g_list = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    MenuBench::Draw();
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
}

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// ---- The recording

struct Uniform {
    GLint location = -1;
    bool isFloat = false;
    float f = 0;
    GLint i = 0;
    bool operator==(const Uniform& o) const {
        return location == o.location && isFloat == o.isFloat && f == o.f && i == o.i;
    }
};

struct Attrib {
    GLuint location = 0;
    GLint size = 0;
    GLint stride = 0;
    uintptr_t offset = 0;
};

struct State {
    GLuint program = 0;
    GLuint textures[2] = {};
    GLboolean blend = GL_FALSE, depthTest = GL_FALSE, depthMask = GL_FALSE, offset = GL_FALSE, scissor = GL_FALSE;
    GLint depthFunc = GL_LESS;
    GLfloat offsetFactor = 0, offsetUnits = 0;
    GLint scissorBox[4] = {}, viewport[4] = {};
    bool operator==(const State& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

struct RecordedDraw {
    State state;
    std::vector<Uniform> uniforms;
    std::vector<Attrib> attribs;
    std::vector<float> floats;
    GLsizei vertices = 0;
    bool toOtherFramebuffer = false;
};

struct Recording {
    bool on = false;
    GLint gameFramebuffer = -1;
    std::vector<RecordedDraw> draws;
    GLint blendFunc[4] = {};
};
Recording g_recording;
PFNGLBUFFERDATAPROC g_realBufferData = nullptr;

std::vector<Uniform> UniformsOf(GLuint program) {
    std::vector<Uniform> out;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint u = 0; u < count; u++) {
        char name[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(u), sizeof name, &length, &size, &type, name);
        if (char* bracket = std::strchr(name, '[')) {
            *bracket = '\0';
        }
        for (GLint e = 0; e < size; e++) {
            const std::string element = size > 1 ? std::string(name) + "[" + std::to_string(e) + "]" : name;
            Uniform v;
            v.location = glGetUniformLocation(program, element.c_str());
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
void GLAPIENTRY RecordingBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (g_recording.on && target == GL_ARRAY_BUFFER && data != nullptr) {
        RecordedDraw d;
        State& s = d.state;
        GLint value = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &value);
        s.program = static_cast<GLuint>(value);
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
        if (g_recording.gameFramebuffer < 0) {
            g_recording.gameFramebuffer = value;
        }
        d.toOtherFramebuffer = value != g_recording.gameFramebuffer;
        d.uniforms = UniformsOf(s.program);
        GLint stride = 0;
        for (GLuint location = 0; location < 16; location++) {
            GLint enabled = 0;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            if (enabled == 0) {
                continue;
            }
            Attrib a;
            a.location = location;
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
            glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
            void* pointer = nullptr;
            glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
            a.offset = reinterpret_cast<uintptr_t>(pointer);
            stride = a.stride;
            d.attribs.push_back(a);
        }
        const auto* floats = static_cast<const float*>(data);
        d.floats.assign(floats, floats + static_cast<size_t>(size) / sizeof(float));
        d.vertices = stride > 0 ? static_cast<GLsizei>(size / stride) : 0;
        g_recording.draws.push_back(std::move(d));
    }
    g_realBufferData(target, size, data, usage);
}

// ---- The plain loop

class PlainMenuLoop {
  public:
    PlainMenuLoop(Testing::SdlTestWindow& shareFrom, GLsizei samples)
        : mWindow((shareFrom.MakeCurrent(), Testing::SdlTestWindow::Api::OpenGL), kWidth, kHeight, true),
          mSamples(samples > 1 ? samples : 0) {}

    ~PlainMenuLoop() {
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

    bool Ok() const { return mWindow.Ok(); }
    const std::string& Error() const { return mWindow.Error(); }

    // Copies of the recorded programs for this context; false when the driver gives no binaries.
    bool Prepare(const Recording& recording, Testing::SdlTestWindow& from) {
        std::map<GLuint, std::vector<uint8_t>> binaries;
        std::map<GLuint, GLenum> formats;
        from.MakeCurrent();
        for (const RecordedDraw& d : recording.draws) {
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
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, GL_RGBA8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mSamples, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderbuffers[1]);
        glBlendFuncSeparate(static_cast<GLenum>(recording.blendFunc[0]), static_cast<GLenum>(recording.blendFunc[1]),
                            static_cast<GLenum>(recording.blendFunc[2]), static_cast<GLenum>(recording.blendFunc[3]));
        glEnable(GL_DEPTH_CLAMP);
        return true;
    }

    void Frame(const Recording& recording) {
        mWindow.MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        State s;
        s.depthMask = GL_TRUE;
        bool first = true;
        GLuint program = 0;
        for (const RecordedDraw& d : recording.draws) {
            const State& n = d.state;
            if (first || n.program != s.program) {
                program = mPrograms[n.program];
                glUseProgram(program);
                for (const Attrib& a : d.attribs) {
                    glEnableVertexAttribArray(a.location);
                    glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, a.stride,
                                          reinterpret_cast<const void*>(a.offset));
                }
            }
            std::vector<Uniform>& set = mUniforms[program];
            for (const Uniform& u : d.uniforms) {
                auto at = std::find_if(set.begin(), set.end(), [&](const Uniform& v) { return v.location == u.location; });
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
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.floats.size() * sizeof(float)), d.floats.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, d.vertices);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glFinish();
    }

  private:
    Testing::SdlTestWindow mWindow;
    std::map<GLuint, GLuint> mPrograms;
    std::map<GLuint, std::vector<Uniform>> mUniforms;
    GLsizei mSamples;
    GLuint mFbo = 0, mRenderbuffers[2] = {}, mBuffer = 0;
};

template <typename F>
void Time(int frames, std::vector<double>& process, std::vector<double>& thread, F&& frame) {
    const double p0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), t0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < frames; i++) {
        frame();
    }
    process.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - p0) / frames);
    thread.push_back((Seconds(CLOCK_THREAD_CPUTIME_ID) - t0) / frames);
}

void BM_MainMenuListVsPlainLoop(benchmark::State& state) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame([] {
        MenuBench::SetUp();
        BuildList();
    });
    const auto samples = static_cast<uint32_t>(state.range(0));
    Testing::OpenGlInterpreter gl(kWidth, kHeight, samples);
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    gl.Frame(g_list);  // programs made and textures uploaded before the recording
    gl.Frame(g_list);
    g_recording = Recording{};
    g_realBufferData = glBufferData;
    glBufferData = RecordingBufferData;
    g_recording.on = true;
    gl.Frame(g_list);
    g_recording.on = false;
    glBufferData = g_realBufferData;
    gl.Window().MakeCurrent();
    glGetIntegerv(GL_BLEND_SRC_RGB, &g_recording.blendFunc[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &g_recording.blendFunc[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &g_recording.blendFunc[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &g_recording.blendFunc[3]);
    PlainMenuLoop plain(gl.Window(), static_cast<GLsizei>(samples));
    if (!plain.Ok() || !plain.Prepare(g_recording, gl.Window())) {
        state.SkipWithError("the plain loop's context or its program copies could not be made");
        return;
    }
    plain.Frame(g_recording);
    size_t others = 0;
    for (const RecordedDraw& d : g_recording.draws) {
        others += d.toOtherFramebuffer ? 1 : 0;
    }
    const int frames = Testing::BenchAmount(30, 2);
    const int rounds = Testing::BenchAmount(7, 1);
    std::vector<double> ours, ourMain, peer, peerMain, ratio, ratioMain;
    for (auto _ : state) {
        for (int round = 0; round < rounds; round++) {
            Time(frames, ours, ourMain, [&] { gl.Frame(g_list); });
            Time(frames, peer, peerMain, [&] { plain.Frame(g_recording); });
            ratio.push_back(ours.back() / peer.back());
            ratioMain.push_back(ourMain.back() / peerMain.back());
        }
    }
    state.counters["ms"] = Median(ours) * 1e3;
    state.counters["plain_ms"] = Median(peer) * 1e3;
    state.counters["x_plain"] = Median(ratio);
    state.counters["main_ms"] = Median(ourMain) * 1e3;
    state.counters["plain_main_ms"] = Median(peerMain) * 1e3;
    state.counters["x_plain_main"] = Median(ratioMain);
    state.counters["draws"] = static_cast<double>(g_recording.draws.size());
    state.counters["other_fb_draws"] = static_cast<double>(others);
    gl.Window().MakeCurrent();
}
// Argument: samples (4, the first start's; 1).
BENCHMARK(BM_MainMenuListVsPlainLoop)->Arg(4)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
