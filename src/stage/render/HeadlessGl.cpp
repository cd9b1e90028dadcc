/*
 * Sets up an OpenGL context that needs no window. Create opens Mesa's surfaceless EGL display,
 * binds desktop OpenGL and makes a configless context current. It then looks up the
 * framebuffer-object entry points into CEglState and calls Resize to build a colour and depth
 * renderbuffer pair under one framebuffer, which stays bound so later drawing lands in it. Resize
 * and DeleteFramebuffer go through those looked-up pointers, so they need the context current and
 * Create to have got that far. ReadImage hands the bound framebuffer to ReadMoviePicture as an
 * opaque picture, and the destructor deletes the framebuffer and context but keeps the display.
 */
#include "stage/render/HeadlessGl.h"

#include "stage/render/MoviePicture.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

// Framebuffer objects are beyond OpenGL 1.1: their entry points are looked up at run time.
struct CHeadlessGl::CEglState
{
    // EGL_NO_DISPLAY until eglInitialize succeeds in Create; a failed initialise sets it back.
    EGLDisplay display = EGL_NO_DISPLAY;
    // Set only by Create; the destructor unbinds and destroys only when this is set.
    EGLContext context = EGL_NO_CONTEXT;
    // DeleteFramebuffer calls none of these pointers while m_framebuffer is 0, which holds until
    // Resize succeeds, so a half-resolved set is never called.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // Stores whatever address the lookup gives, null included, and reports whether one was found.
    template <typename T> bool Resolve(T& function, const char* name)
    {
        function = reinterpret_cast<T>(eglGetProcAddress(name));
        return function != nullptr;
    }
};

CHeadlessGl::~CHeadlessGl()
{
    if (!m_egl)
        return;
    // Context creation can fail after the display opened; then there is no framebuffer or context
    // to remove.
    if (m_egl->context != EGL_NO_CONTEXT) {
        DeleteFramebuffer();
        // Releases the context from this thread before destroying it, so EGL can free it at once
        // rather than when it stops being current.
        eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_egl->display, m_egl->context);
    }
    // The display is left initialised: EGL shares it process-wide, and terminating it
    // unloads the driver, which a later context in the same process would reload.
}

std::unique_ptr<CHeadlessGl> CHeadlessGl::Create(int width, int height, std::string& error)
{
    std::unique_ptr<CHeadlessGl> gl(new CHeadlessGl);
    gl->m_egl = std::make_unique<CEglState>();
    CEglState& egl = *gl->m_egl;

    // eglGetPlatformDisplayEXT is an extension entry point, so it too is looked up rather than
    // linked; without it no surfaceless display can be named.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no platform displays (eglGetPlatformDisplayEXT is missing)";
        return nullptr;
    }
    egl.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (egl.display == EGL_NO_DISPLAY || !eglInitialize(egl.display, &major, &minor)) {
        egl.display = EGL_NO_DISPLAY;
        error = "cannot open a surfaceless EGL display";
        return nullptr;
    }
    // eglCreateContext makes a context for whichever API is bound, and EGL's default is OpenGL ES,
    // so desktop OpenGL must be bound first.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL offers no desktop OpenGL";
        return nullptr;
    }
    // No version asked for: the driver's compatibility profile, with fixed-function GL.
    egl.context = eglCreateContext(egl.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (egl.context == EGL_NO_CONTEXT
        || !eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
        error = "cannot create an OpenGL context without a surface";
        return nullptr;
    }
    // Each pointer is filled in turn and the chain stops at the first name the driver lacks,
    // leaving the later pointers null.
    if (!egl.Resolve(egl.genFramebuffers, "glGenFramebuffers") || !egl.Resolve(egl.bindFramebuffer, "glBindFramebuffer")
        || !egl.Resolve(egl.deleteFramebuffers, "glDeleteFramebuffers")
        || !egl.Resolve(egl.genRenderbuffers, "glGenRenderbuffers")
        || !egl.Resolve(egl.bindRenderbuffer, "glBindRenderbuffer")
        || !egl.Resolve(egl.deleteRenderbuffers, "glDeleteRenderbuffers")
        || !egl.Resolve(egl.renderbufferStorage, "glRenderbufferStorage")
        || !egl.Resolve(egl.framebufferRenderbuffer, "glFramebufferRenderbuffer")
        || !egl.Resolve(egl.checkFramebufferStatus, "glCheckFramebufferStatus")) {
        error = "the OpenGL driver has no framebuffer objects";
        return nullptr;
    }
    // Resize reads GL_MAX_RENDERBUFFER_SIZE and creates GL objects, which needs the context made
    // current above.
    if (!gl->Resize(width, height)) {
        error = "cannot create an offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    return gl;
}

void CHeadlessGl::DeleteFramebuffer()
{
    // m_framebuffer is 0 when none exists, so calling this twice, or before Resize, does nothing.
    if (m_framebuffer) {
        // Unbinds first so later drawing goes to framebuffer 0 rather than a deleted name.
        m_egl->bindFramebuffer(GL_FRAMEBUFFER, 0);
        m_egl->deleteFramebuffers(1, &m_framebuffer);
        m_egl->deleteRenderbuffers(1, &m_colorBuffer);
        m_egl->deleteRenderbuffers(1, &m_depthBuffer);
        m_framebuffer = m_colorBuffer = m_depthBuffer = 0;
    }
}

bool CHeadlessGl::Resize(int width, int height)
{
    // Rejects before anything is deleted, so a refused size keeps the current framebuffer and its
    // size.
    if (width <= 0 || height <= 0)
        return false;
    GLint maxSize = 0;
    // Each side must fit the driver's renderbuffer limit; with a limit of 16384, 20000x100 is
    // refused.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize)
        return false;
    DeleteFramebuffer();
    CEglState& egl = *m_egl;
    // The framebuffer stays bound on success, so the caller's drawing and ReadImage's glReadPixels
    // use it.
    egl.genFramebuffers(1, &m_framebuffer);
    egl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    egl.genRenderbuffers(1, &m_colorBuffer);
    egl.bindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    egl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    egl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    egl.genRenderbuffers(1, &m_depthBuffer);
    egl.bindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    egl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    egl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    // An incomplete framebuffer is removed so that none is left bound.
    if (egl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        DeleteFramebuffer();
        return false;
    }
    // Only a complete framebuffer updates the size that Width, Height and ReadImage use.
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

QImage CHeadlessGl::ReadImage() const
{
    QImage image;
    ReadImage(image);
    return image;
}

void CHeadlessGl::ReadImage(QImage& image) const
{
    // m_readBack is the scratch buffer, reused across calls so each frame needs no new allocation.
    ReadMoviePicture(m_nWidth, m_nHeight, false, m_readBack, image);
}
