#pragma once

#include "korvel/object/Object.h"

#include "platform/gdi.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace korvel::graphics3d {

// The pixel-buffer and render-texture entry points of WGL, which GL's own headers leave out.
using HPBUFFERARB = struct HPBUFFERARB__*;
using PFNWGLCREATEPBUFFERARBPROC = HPBUFFERARB(WINAPI*)(HDC hdc, int pixelFormat, int width,
                                                        int height, const int* attributes);
using PFNWGLGETPBUFFERDCARBPROC = HDC(WINAPI*)(HPBUFFERARB pbuffer);
using PFNWGLRELEASEPBUFFERDCARBPROC = int(WINAPI*)(HPBUFFERARB pbuffer, HDC hdc);
using PFNWGLDESTROYPBUFFERARBPROC = BOOL(WINAPI*)(HPBUFFERARB pbuffer);
using PFNWGLQUERYPBUFFERARBPROC = BOOL(WINAPI*)(HPBUFFERARB pbuffer, int attribute, int* value);
using PFNWGLBINDTEXIMAGEARBPROC = BOOL(WINAPI*)(HPBUFFERARB pbuffer, int buffer);
using PFNWGLRELEASETEXIMAGEARBPROC = BOOL(WINAPI*)(HPBUFFERARB pbuffer, int buffer);
using PFNWGLSETPBUFFERATTRIBARBPROC = BOOL(WINAPI*)(HPBUFFERARB pbuffer, const int* attributes);

// The names of the extension entry points, in the order of EntryPoints' members.
inline constexpr std::array<const char*, 292> extensionNames = {
    "glActiveTextureARB",
    "glClientActiveTextureARB",
    "glMultiTexCoord1dARB",
    "glMultiTexCoord1dvARB",
    "glMultiTexCoord1fARB",
    "glMultiTexCoord1fvARB",
    "glMultiTexCoord1iARB",
    "glMultiTexCoord1ivARB",
    "glMultiTexCoord1sARB",
    "glMultiTexCoord1svARB",
    "glMultiTexCoord2dARB",
    "glMultiTexCoord2dvARB",
    "glMultiTexCoord2fARB",
    "glMultiTexCoord2fvARB",
    "glMultiTexCoord2iARB",
    "glMultiTexCoord2ivARB",
    "glMultiTexCoord2sARB",
    "glMultiTexCoord2svARB",
    "glMultiTexCoord3dARB",
    "glMultiTexCoord3dvARB",
    "glMultiTexCoord3fARB",
    "glMultiTexCoord3fvARB",
    "glMultiTexCoord3iARB",
    "glMultiTexCoord3ivARB",
    "glMultiTexCoord3sARB",
    "glMultiTexCoord3svARB",
    "glMultiTexCoord4dARB",
    "glMultiTexCoord4dvARB",
    "glMultiTexCoord4fARB",
    "glMultiTexCoord4fvARB",
    "glMultiTexCoord4iARB",
    "glMultiTexCoord4ivARB",
    "glMultiTexCoord4sARB",
    "glMultiTexCoord4svARB",
    "glGenQueriesARB",
    "glDeleteQueriesARB",
    "glIsQueryARB",
    "glBeginQueryARB",
    "glEndQueryARB",
    "glGetQueryivARB",
    "glGetQueryObjectivARB",
    "glGetQueryObjectuivARB",
    "glDeleteObjectARB",
    "glGetHandleARB",
    "glDetachObjectARB",
    "glCreateShaderObjectARB",
    "glShaderSourceARB",
    "glCompileShaderARB",
    "glCreateProgramObjectARB",
    "glAttachObjectARB",
    "glLinkProgramARB",
    "glUseProgramObjectARB",
    "glValidateProgramARB",
    "glUniform1fARB",
    "glUniform2fARB",
    "glUniform3fARB",
    "glUniform4fARB",
    "glUniform1iARB",
    "glUniform2iARB",
    "glUniform3iARB",
    "glUniform4iARB",
    "glUniform1fvARB",
    "glUniform2fvARB",
    "glUniform3fvARB",
    "glUniform4fvARB",
    "glUniform1ivARB",
    "glUniform2ivARB",
    "glUniform3ivARB",
    "glUniform4ivARB",
    "glUniformMatrix2fvARB",
    "glUniformMatrix3fvARB",
    "glUniformMatrix4fvARB",
    "glGetObjectParameterfvARB",
    "glGetObjectParameterivARB",
    "glGetInfoLogARB",
    "glGetAttachedObjectsARB",
    "glGetUniformLocationARB",
    "glGetActiveUniformARB",
    "glGetUniformfvARB",
    "glGetUniformivARB",
    "glGetShaderSourceARB",
    "glCompressedTexImage1DARB",
    "glCompressedTexImage2DARB",
    "glCompressedTexImage3DARB",
    "glCompressedTexSubImage1DARB",
    "glCompressedTexSubImage2DARB",
    "glCompressedTexSubImage3DARB",
    "glGetCompressedTexImageARB",
    "glLoadTransposeMatrixfARB",
    "glLoadTransposeMatrixdARB",
    "glMultTransposeMatrixfARB",
    "glMultTransposeMatrixdARB",
    "glWeightbvARB",
    "glWeightsvARB",
    "glWeightivARB",
    "glWeightfvARB",
    "glWeightdvARB",
    "glWeightubvARB",
    "glWeightusvARB",
    "glWeightuivARB",
    "glWeightPointerARB",
    "glVertexBlendARB",
    "glBindBufferARB",
    "glDeleteBuffersARB",
    "glGenBuffersARB",
    "glIsBufferARB",
    "glBufferDataARB",
    "glBufferSubDataARB",
    "glGetBufferSubDataARB",
    "glMapBufferARB",
    "glUnmapBufferARB",
    "glGetBufferParameterivARB",
    "glGetBufferPointervARB",
    "glVertexAttrib1sARB",
    "glVertexAttrib1fARB",
    "glVertexAttrib1dARB",
    "glVertexAttrib2sARB",
    "glVertexAttrib2fARB",
    "glVertexAttrib2dARB",
    "glVertexAttrib3sARB",
    "glVertexAttrib3fARB",
    "glVertexAttrib3dARB",
    "glVertexAttrib4sARB",
    "glVertexAttrib4fARB",
    "glVertexAttrib4dARB",
    "glVertexAttrib4NubARB",
    "glVertexAttrib1svARB",
    "glVertexAttrib1fvARB",
    "glVertexAttrib1dvARB",
    "glVertexAttrib2svARB",
    "glVertexAttrib2fvARB",
    "glVertexAttrib2dvARB",
    "glVertexAttrib3svARB",
    "glVertexAttrib3fvARB",
    "glVertexAttrib3dvARB",
    "glVertexAttrib4bvARB",
    "glVertexAttrib4svARB",
    "glVertexAttrib4ivARB",
    "glVertexAttrib4ubvARB",
    "glVertexAttrib4usvARB",
    "glVertexAttrib4uivARB",
    "glVertexAttrib4fvARB",
    "glVertexAttrib4dvARB",
    "glVertexAttrib4NbvARB",
    "glVertexAttrib4NsvARB",
    "glVertexAttrib4NivARB",
    "glVertexAttrib4NubvARB",
    "glVertexAttrib4NusvARB",
    "glVertexAttrib4NuivARB",
    "glVertexAttribPointerARB",
    "glEnableVertexAttribArrayARB",
    "glDisableVertexAttribArrayARB",
    "glProgramStringARB",
    "glBindProgramARB",
    "glDeleteProgramsARB",
    "glGenProgramsARB",
    "glProgramEnvParameter4dARB",
    "glProgramEnvParameter4dvARB",
    "glProgramEnvParameter4fARB",
    "glProgramEnvParameter4fvARB",
    "glProgramLocalParameter4dARB",
    "glProgramLocalParameter4dvARB",
    "glProgramLocalParameter4fARB",
    "glProgramLocalParameter4fvARB",
    "glGetProgramEnvParameterdvARB",
    "glGetProgramEnvParameterfvARB",
    "glGetProgramLocalParameterdvARB",
    "glGetProgramLocalParameterfvARB",
    "glGetProgramivARB",
    "glGetProgramStringARB",
    "glGetVertexAttribdvARB",
    "glGetVertexAttribfvARB",
    "glGetVertexAttribivARB",
    "glGetVertexAttribPointervARB",
    "glIsProgramARB",
    "glBindAttribLocationARB",
    "glGetActiveAttribARB",
    "glGetAttribLocationARB",
    "glElementPointerATI",
    "glDrawElementArrayATI",
    "glDrawRangeElementArrayATI",
    "glTexBumpParameterivATI",
    "glTexBumpParameterfvATI",
    "glGetTexBumpParameterivATI",
    "glGetTexBumpParameterfvATI",
    "glGenFragmentShadersATI",
    "glBindFragmentShaderATI",
    "glDeleteFragmentShaderATI",
    "glBeginFragmentShaderATI",
    "glEndFragmentShaderATI",
    "glPassTexCoordATI",
    "glSampleMapATI",
    "glColorFragmentOp1ATI",
    "glColorFragmentOp2ATI",
    "glColorFragmentOp3ATI",
    "glAlphaFragmentOp1ATI",
    "glAlphaFragmentOp2ATI",
    "glAlphaFragmentOp3ATI",
    "glSetFragmentShaderConstantATI",
    "glMapObjectBufferATI",
    "glUnmapObjectBufferATI",
    "glPNTrianglesiATI",
    "glPNTrianglesfATI",
    "glNewObjectBufferATI",
    "glIsObjectBufferATI",
    "glUpdateObjectBufferATI",
    "glGetObjectBufferfvATI",
    "glGetObjectBufferivATI",
    "glFreeObjectBufferATI",
    "glArrayObjectATI",
    "glGetArrayObjectfvATI",
    "glGetArrayObjectivATI",
    "glVariantArrayObjectATI",
    "glGetVariantArrayObjectfvATI",
    "glGetVariantArrayObjectivATI",
    "glVertexAttribArrayObjectATI",
    "glClientActiveVertexStreamATI",
    "glVertexBlendEnviATI",
    "glVertexBlendEnvfATI",
    "glVertexStream2sATI",
    "glVertexStream2svATI",
    "glVertexStream2iATI",
    "glVertexStream2ivATI",
    "glVertexStream2fATI",
    "glVertexStream2fvATI",
    "glVertexStream2dATI",
    "glVertexStream2dvATI",
    "glVertexStream3sATI",
    "glVertexStream3svATI",
    "glVertexStream3iATI",
    "glVertexStream3ivATI",
    "glVertexStream3fATI",
    "glVertexStream3fvATI",
    "glVertexStream3dATI",
    "glVertexStream3dvATI",
    "glVertexStream4sATI",
    "glVertexStream4svATI",
    "glVertexStream4iATI",
    "glVertexStream4ivATI",
    "glVertexStream4fATI",
    "glVertexStream4fvATI",
    "glVertexStream4dATI",
    "glVertexStream4dvATI",
    "glNormalStream3bATI",
    "glNormalStream3bvATI",
    "glNormalStream3sATI",
    "glNormalStream3svATI",
    "glNormalStream3iATI",
    "glNormalStream3ivATI",
    "glNormalStream3fATI",
    "glNormalStream3fvATI",
    "glNormalStream3dATI",
    "glNormalStream3dvATI",
    "glBlendColorEXT",
    "glBlendFuncSeparateEXT",
    "glBlendEquationEXT",
    "glDrawRangeElementsEXT",
    "glFogCoordfEXT",
    "glFogCoorddEXT",
    "glFogCoordfvEXT",
    "glFogCoorddvEXT",
    "glFogCoordPointerEXT",
    "glPolygonOffsetEXT",
    "glTexImage3DEXT",
    "glGenOcclusionQueriesNV",
    "glDeleteOcclusionQueriesNV",
    "glIsOcclusionQueryNV",
    "glBeginOcclusionQueryNV",
    "glEndOcclusionQueryNV",
    "glGetOcclusionQueryivNV",
    "glGetOcclusionQueryuivNV",
    "glCombinerParameterfvNV",
    "glCombinerParameterfNV",
    "glCombinerParameterivNV",
    "glCombinerParameteriNV",
    "glCombinerInputNV",
    "glCombinerOutputNV",
    "glFinalCombinerInputNV",
    "glGetCombinerInputParameterfvNV",
    "glGetCombinerInputParameterivNV",
    "glGetCombinerOutputParameterfvNV",
    "glGetCombinerOutputParameterivNV",
    "glGetFinalCombinerInputParameterfvNV",
    "glGetFinalCombinerInputParameterivNV",
    "wglCreatePbufferARB",
    "wglGetPbufferDCARB",
    "wglReleasePbufferDCARB",
    "wglDestroyPbufferARB",
    "wglQueryPbufferARB",
    "wglBindTexImageARB",
    "wglReleaseTexImageARB",
    "wglSetPbufferAttribARB",
};

// One typed pointer per name of extensionNames, in the same order; null where the driver
// lacks the entry point.
struct EntryPoints {
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
    PFNGLMULTITEXCOORD1DARBPROC glMultiTexCoord1dARB = nullptr;
    PFNGLMULTITEXCOORD1DVARBPROC glMultiTexCoord1dvARB = nullptr;
    PFNGLMULTITEXCOORD1FARBPROC glMultiTexCoord1fARB = nullptr;
    PFNGLMULTITEXCOORD1FVARBPROC glMultiTexCoord1fvARB = nullptr;
    PFNGLMULTITEXCOORD1IARBPROC glMultiTexCoord1iARB = nullptr;
    PFNGLMULTITEXCOORD1IVARBPROC glMultiTexCoord1ivARB = nullptr;
    PFNGLMULTITEXCOORD1SARBPROC glMultiTexCoord1sARB = nullptr;
    PFNGLMULTITEXCOORD1SVARBPROC glMultiTexCoord1svARB = nullptr;
    PFNGLMULTITEXCOORD2DARBPROC glMultiTexCoord2dARB = nullptr;
    PFNGLMULTITEXCOORD2DVARBPROC glMultiTexCoord2dvARB = nullptr;
    PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
    PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
    PFNGLMULTITEXCOORD2IARBPROC glMultiTexCoord2iARB = nullptr;
    PFNGLMULTITEXCOORD2IVARBPROC glMultiTexCoord2ivARB = nullptr;
    PFNGLMULTITEXCOORD2SARBPROC glMultiTexCoord2sARB = nullptr;
    PFNGLMULTITEXCOORD2SVARBPROC glMultiTexCoord2svARB = nullptr;
    PFNGLMULTITEXCOORD3DARBPROC glMultiTexCoord3dARB = nullptr;
    PFNGLMULTITEXCOORD3DVARBPROC glMultiTexCoord3dvARB = nullptr;
    PFNGLMULTITEXCOORD3FARBPROC glMultiTexCoord3fARB = nullptr;
    PFNGLMULTITEXCOORD3FVARBPROC glMultiTexCoord3fvARB = nullptr;
    PFNGLMULTITEXCOORD3IARBPROC glMultiTexCoord3iARB = nullptr;
    PFNGLMULTITEXCOORD3IVARBPROC glMultiTexCoord3ivARB = nullptr;
    PFNGLMULTITEXCOORD3SARBPROC glMultiTexCoord3sARB = nullptr;
    PFNGLMULTITEXCOORD3SVARBPROC glMultiTexCoord3svARB = nullptr;
    PFNGLMULTITEXCOORD4DARBPROC glMultiTexCoord4dARB = nullptr;
    PFNGLMULTITEXCOORD4DVARBPROC glMultiTexCoord4dvARB = nullptr;
    PFNGLMULTITEXCOORD4FARBPROC glMultiTexCoord4fARB = nullptr;
    PFNGLMULTITEXCOORD4FVARBPROC glMultiTexCoord4fvARB = nullptr;
    PFNGLMULTITEXCOORD4IARBPROC glMultiTexCoord4iARB = nullptr;
    PFNGLMULTITEXCOORD4IVARBPROC glMultiTexCoord4ivARB = nullptr;
    PFNGLMULTITEXCOORD4SARBPROC glMultiTexCoord4sARB = nullptr;
    PFNGLMULTITEXCOORD4SVARBPROC glMultiTexCoord4svARB = nullptr;
    PFNGLGENQUERIESARBPROC glGenQueriesARB = nullptr;
    PFNGLDELETEQUERIESARBPROC glDeleteQueriesARB = nullptr;
    PFNGLISQUERYARBPROC glIsQueryARB = nullptr;
    PFNGLBEGINQUERYARBPROC glBeginQueryARB = nullptr;
    PFNGLENDQUERYARBPROC glEndQueryARB = nullptr;
    PFNGLGETQUERYIVARBPROC glGetQueryivARB = nullptr;
    PFNGLGETQUERYOBJECTIVARBPROC glGetQueryObjectivARB = nullptr;
    PFNGLGETQUERYOBJECTUIVARBPROC glGetQueryObjectuivARB = nullptr;
    PFNGLDELETEOBJECTARBPROC glDeleteObjectARB = nullptr;
    PFNGLGETHANDLEARBPROC glGetHandleARB = nullptr;
    PFNGLDETACHOBJECTARBPROC glDetachObjectARB = nullptr;
    PFNGLCREATESHADEROBJECTARBPROC glCreateShaderObjectARB = nullptr;
    PFNGLSHADERSOURCEARBPROC glShaderSourceARB = nullptr;
    PFNGLCOMPILESHADERARBPROC glCompileShaderARB = nullptr;
    PFNGLCREATEPROGRAMOBJECTARBPROC glCreateProgramObjectARB = nullptr;
    PFNGLATTACHOBJECTARBPROC glAttachObjectARB = nullptr;
    PFNGLLINKPROGRAMARBPROC glLinkProgramARB = nullptr;
    PFNGLUSEPROGRAMOBJECTARBPROC glUseProgramObjectARB = nullptr;
    PFNGLVALIDATEPROGRAMARBPROC glValidateProgramARB = nullptr;
    PFNGLUNIFORM1FARBPROC glUniform1fARB = nullptr;
    PFNGLUNIFORM2FARBPROC glUniform2fARB = nullptr;
    PFNGLUNIFORM3FARBPROC glUniform3fARB = nullptr;
    PFNGLUNIFORM4FARBPROC glUniform4fARB = nullptr;
    PFNGLUNIFORM1IARBPROC glUniform1iARB = nullptr;
    PFNGLUNIFORM2IARBPROC glUniform2iARB = nullptr;
    PFNGLUNIFORM3IARBPROC glUniform3iARB = nullptr;
    PFNGLUNIFORM4IARBPROC glUniform4iARB = nullptr;
    PFNGLUNIFORM1FVARBPROC glUniform1fvARB = nullptr;
    PFNGLUNIFORM2FVARBPROC glUniform2fvARB = nullptr;
    PFNGLUNIFORM3FVARBPROC glUniform3fvARB = nullptr;
    PFNGLUNIFORM4FVARBPROC glUniform4fvARB = nullptr;
    PFNGLUNIFORM1IVARBPROC glUniform1ivARB = nullptr;
    PFNGLUNIFORM2IVARBPROC glUniform2ivARB = nullptr;
    PFNGLUNIFORM3IVARBPROC glUniform3ivARB = nullptr;
    PFNGLUNIFORM4IVARBPROC glUniform4ivARB = nullptr;
    PFNGLUNIFORMMATRIX2FVARBPROC glUniformMatrix2fvARB = nullptr;
    PFNGLUNIFORMMATRIX3FVARBPROC glUniformMatrix3fvARB = nullptr;
    PFNGLUNIFORMMATRIX4FVARBPROC glUniformMatrix4fvARB = nullptr;
    PFNGLGETOBJECTPARAMETERFVARBPROC glGetObjectParameterfvARB = nullptr;
    PFNGLGETOBJECTPARAMETERIVARBPROC glGetObjectParameterivARB = nullptr;
    PFNGLGETINFOLOGARBPROC glGetInfoLogARB = nullptr;
    PFNGLGETATTACHEDOBJECTSARBPROC glGetAttachedObjectsARB = nullptr;
    PFNGLGETUNIFORMLOCATIONARBPROC glGetUniformLocationARB = nullptr;
    PFNGLGETACTIVEUNIFORMARBPROC glGetActiveUniformARB = nullptr;
    PFNGLGETUNIFORMFVARBPROC glGetUniformfvARB = nullptr;
    PFNGLGETUNIFORMIVARBPROC glGetUniformivARB = nullptr;
    PFNGLGETSHADERSOURCEARBPROC glGetShaderSourceARB = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
    PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
    PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
    PFNGLLOADTRANSPOSEMATRIXFARBPROC glLoadTransposeMatrixfARB = nullptr;
    PFNGLLOADTRANSPOSEMATRIXDARBPROC glLoadTransposeMatrixdARB = nullptr;
    PFNGLMULTTRANSPOSEMATRIXFARBPROC glMultTransposeMatrixfARB = nullptr;
    PFNGLMULTTRANSPOSEMATRIXDARBPROC glMultTransposeMatrixdARB = nullptr;
    PFNGLWEIGHTBVARBPROC glWeightbvARB = nullptr;
    PFNGLWEIGHTSVARBPROC glWeightsvARB = nullptr;
    PFNGLWEIGHTIVARBPROC glWeightivARB = nullptr;
    PFNGLWEIGHTFVARBPROC glWeightfvARB = nullptr;
    PFNGLWEIGHTDVARBPROC glWeightdvARB = nullptr;
    PFNGLWEIGHTUBVARBPROC glWeightubvARB = nullptr;
    PFNGLWEIGHTUSVARBPROC glWeightusvARB = nullptr;
    PFNGLWEIGHTUIVARBPROC glWeightuivARB = nullptr;
    PFNGLWEIGHTPOINTERARBPROC glWeightPointerARB = nullptr;
    PFNGLVERTEXBLENDARBPROC glVertexBlendARB = nullptr;
    PFNGLBINDBUFFERARBPROC glBindBufferARB = nullptr;
    PFNGLDELETEBUFFERSARBPROC glDeleteBuffersARB = nullptr;
    PFNGLGENBUFFERSARBPROC glGenBuffersARB = nullptr;
    PFNGLISBUFFERARBPROC glIsBufferARB = nullptr;
    PFNGLBUFFERDATAARBPROC glBufferDataARB = nullptr;
    PFNGLBUFFERSUBDATAARBPROC glBufferSubDataARB = nullptr;
    PFNGLGETBUFFERSUBDATAARBPROC glGetBufferSubDataARB = nullptr;
    PFNGLMAPBUFFERARBPROC glMapBufferARB = nullptr;
    PFNGLUNMAPBUFFERARBPROC glUnmapBufferARB = nullptr;
    PFNGLGETBUFFERPARAMETERIVARBPROC glGetBufferParameterivARB = nullptr;
    PFNGLGETBUFFERPOINTERVARBPROC glGetBufferPointervARB = nullptr;
    PFNGLVERTEXATTRIB1SARBPROC glVertexAttrib1sARB = nullptr;
    PFNGLVERTEXATTRIB1FARBPROC glVertexAttrib1fARB = nullptr;
    PFNGLVERTEXATTRIB1DARBPROC glVertexAttrib1dARB = nullptr;
    PFNGLVERTEXATTRIB2SARBPROC glVertexAttrib2sARB = nullptr;
    PFNGLVERTEXATTRIB2FARBPROC glVertexAttrib2fARB = nullptr;
    PFNGLVERTEXATTRIB2DARBPROC glVertexAttrib2dARB = nullptr;
    PFNGLVERTEXATTRIB3SARBPROC glVertexAttrib3sARB = nullptr;
    PFNGLVERTEXATTRIB3FARBPROC glVertexAttrib3fARB = nullptr;
    PFNGLVERTEXATTRIB3DARBPROC glVertexAttrib3dARB = nullptr;
    PFNGLVERTEXATTRIB4SARBPROC glVertexAttrib4sARB = nullptr;
    PFNGLVERTEXATTRIB4FARBPROC glVertexAttrib4fARB = nullptr;
    PFNGLVERTEXATTRIB4DARBPROC glVertexAttrib4dARB = nullptr;
    PFNGLVERTEXATTRIB4NUBARBPROC glVertexAttrib4NubARB = nullptr;
    PFNGLVERTEXATTRIB1SVARBPROC glVertexAttrib1svARB = nullptr;
    PFNGLVERTEXATTRIB1FVARBPROC glVertexAttrib1fvARB = nullptr;
    PFNGLVERTEXATTRIB1DVARBPROC glVertexAttrib1dvARB = nullptr;
    PFNGLVERTEXATTRIB2SVARBPROC glVertexAttrib2svARB = nullptr;
    PFNGLVERTEXATTRIB2FVARBPROC glVertexAttrib2fvARB = nullptr;
    PFNGLVERTEXATTRIB2DVARBPROC glVertexAttrib2dvARB = nullptr;
    PFNGLVERTEXATTRIB3SVARBPROC glVertexAttrib3svARB = nullptr;
    PFNGLVERTEXATTRIB3FVARBPROC glVertexAttrib3fvARB = nullptr;
    PFNGLVERTEXATTRIB3DVARBPROC glVertexAttrib3dvARB = nullptr;
    PFNGLVERTEXATTRIB4BVARBPROC glVertexAttrib4bvARB = nullptr;
    PFNGLVERTEXATTRIB4SVARBPROC glVertexAttrib4svARB = nullptr;
    PFNGLVERTEXATTRIB4IVARBPROC glVertexAttrib4ivARB = nullptr;
    PFNGLVERTEXATTRIB4UBVARBPROC glVertexAttrib4ubvARB = nullptr;
    PFNGLVERTEXATTRIB4USVARBPROC glVertexAttrib4usvARB = nullptr;
    PFNGLVERTEXATTRIB4UIVARBPROC glVertexAttrib4uivARB = nullptr;
    PFNGLVERTEXATTRIB4FVARBPROC glVertexAttrib4fvARB = nullptr;
    PFNGLVERTEXATTRIB4DVARBPROC glVertexAttrib4dvARB = nullptr;
    PFNGLVERTEXATTRIB4NBVARBPROC glVertexAttrib4NbvARB = nullptr;
    PFNGLVERTEXATTRIB4NSVARBPROC glVertexAttrib4NsvARB = nullptr;
    PFNGLVERTEXATTRIB4NIVARBPROC glVertexAttrib4NivARB = nullptr;
    PFNGLVERTEXATTRIB4NUBVARBPROC glVertexAttrib4NubvARB = nullptr;
    PFNGLVERTEXATTRIB4NUSVARBPROC glVertexAttrib4NusvARB = nullptr;
    PFNGLVERTEXATTRIB4NUIVARBPROC glVertexAttrib4NuivARB = nullptr;
    PFNGLVERTEXATTRIBPOINTERARBPROC glVertexAttribPointerARB = nullptr;
    PFNGLENABLEVERTEXATTRIBARRAYARBPROC glEnableVertexAttribArrayARB = nullptr;
    PFNGLDISABLEVERTEXATTRIBARRAYARBPROC glDisableVertexAttribArrayARB = nullptr;
    PFNGLPROGRAMSTRINGARBPROC glProgramStringARB = nullptr;
    PFNGLBINDPROGRAMARBPROC glBindProgramARB = nullptr;
    PFNGLDELETEPROGRAMSARBPROC glDeleteProgramsARB = nullptr;
    PFNGLGENPROGRAMSARBPROC glGenProgramsARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4DARBPROC glProgramEnvParameter4dARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4DVARBPROC glProgramEnvParameter4dvARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FARBPROC glProgramEnvParameter4fARB = nullptr;
    PFNGLPROGRAMENVPARAMETER4FVARBPROC glProgramEnvParameter4fvARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4DARBPROC glProgramLocalParameter4dARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4DVARBPROC glProgramLocalParameter4dvARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FARBPROC glProgramLocalParameter4fARB = nullptr;
    PFNGLPROGRAMLOCALPARAMETER4FVARBPROC glProgramLocalParameter4fvARB = nullptr;
    PFNGLGETPROGRAMENVPARAMETERDVARBPROC glGetProgramEnvParameterdvARB = nullptr;
    PFNGLGETPROGRAMENVPARAMETERFVARBPROC glGetProgramEnvParameterfvARB = nullptr;
    PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC glGetProgramLocalParameterdvARB = nullptr;
    PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC glGetProgramLocalParameterfvARB = nullptr;
    PFNGLGETPROGRAMIVARBPROC glGetProgramivARB = nullptr;
    PFNGLGETPROGRAMSTRINGARBPROC glGetProgramStringARB = nullptr;
    PFNGLGETVERTEXATTRIBDVARBPROC glGetVertexAttribdvARB = nullptr;
    PFNGLGETVERTEXATTRIBFVARBPROC glGetVertexAttribfvARB = nullptr;
    PFNGLGETVERTEXATTRIBIVARBPROC glGetVertexAttribivARB = nullptr;
    PFNGLGETVERTEXATTRIBPOINTERVARBPROC glGetVertexAttribPointervARB = nullptr;
    PFNGLISPROGRAMARBPROC glIsProgramARB = nullptr;
    PFNGLBINDATTRIBLOCATIONARBPROC glBindAttribLocationARB = nullptr;
    PFNGLGETACTIVEATTRIBARBPROC glGetActiveAttribARB = nullptr;
    PFNGLGETATTRIBLOCATIONARBPROC glGetAttribLocationARB = nullptr;
    PFNGLELEMENTPOINTERATIPROC glElementPointerATI = nullptr;
    PFNGLDRAWELEMENTARRAYATIPROC glDrawElementArrayATI = nullptr;
    PFNGLDRAWRANGEELEMENTARRAYATIPROC glDrawRangeElementArrayATI = nullptr;
    PFNGLTEXBUMPPARAMETERIVATIPROC glTexBumpParameterivATI = nullptr;
    PFNGLTEXBUMPPARAMETERFVATIPROC glTexBumpParameterfvATI = nullptr;
    PFNGLGETTEXBUMPPARAMETERIVATIPROC glGetTexBumpParameterivATI = nullptr;
    PFNGLGETTEXBUMPPARAMETERFVATIPROC glGetTexBumpParameterfvATI = nullptr;
    PFNGLGENFRAGMENTSHADERSATIPROC glGenFragmentShadersATI = nullptr;
    PFNGLBINDFRAGMENTSHADERATIPROC glBindFragmentShaderATI = nullptr;
    PFNGLDELETEFRAGMENTSHADERATIPROC glDeleteFragmentShaderATI = nullptr;
    PFNGLBEGINFRAGMENTSHADERATIPROC glBeginFragmentShaderATI = nullptr;
    PFNGLENDFRAGMENTSHADERATIPROC glEndFragmentShaderATI = nullptr;
    PFNGLPASSTEXCOORDATIPROC glPassTexCoordATI = nullptr;
    PFNGLSAMPLEMAPATIPROC glSampleMapATI = nullptr;
    PFNGLCOLORFRAGMENTOP1ATIPROC glColorFragmentOp1ATI = nullptr;
    PFNGLCOLORFRAGMENTOP2ATIPROC glColorFragmentOp2ATI = nullptr;
    PFNGLCOLORFRAGMENTOP3ATIPROC glColorFragmentOp3ATI = nullptr;
    PFNGLALPHAFRAGMENTOP1ATIPROC glAlphaFragmentOp1ATI = nullptr;
    PFNGLALPHAFRAGMENTOP2ATIPROC glAlphaFragmentOp2ATI = nullptr;
    PFNGLALPHAFRAGMENTOP3ATIPROC glAlphaFragmentOp3ATI = nullptr;
    PFNGLSETFRAGMENTSHADERCONSTANTATIPROC glSetFragmentShaderConstantATI = nullptr;
    PFNGLMAPOBJECTBUFFERATIPROC glMapObjectBufferATI = nullptr;
    PFNGLUNMAPOBJECTBUFFERATIPROC glUnmapObjectBufferATI = nullptr;
    PFNGLPNTRIANGLESIATIPROC glPNTrianglesiATI = nullptr;
    PFNGLPNTRIANGLESFATIPROC glPNTrianglesfATI = nullptr;
    PFNGLNEWOBJECTBUFFERATIPROC glNewObjectBufferATI = nullptr;
    PFNGLISOBJECTBUFFERATIPROC glIsObjectBufferATI = nullptr;
    PFNGLUPDATEOBJECTBUFFERATIPROC glUpdateObjectBufferATI = nullptr;
    PFNGLGETOBJECTBUFFERFVATIPROC glGetObjectBufferfvATI = nullptr;
    PFNGLGETOBJECTBUFFERIVATIPROC glGetObjectBufferivATI = nullptr;
    PFNGLFREEOBJECTBUFFERATIPROC glFreeObjectBufferATI = nullptr;
    PFNGLARRAYOBJECTATIPROC glArrayObjectATI = nullptr;
    PFNGLGETARRAYOBJECTFVATIPROC glGetArrayObjectfvATI = nullptr;
    PFNGLGETARRAYOBJECTIVATIPROC glGetArrayObjectivATI = nullptr;
    PFNGLVARIANTARRAYOBJECTATIPROC glVariantArrayObjectATI = nullptr;
    PFNGLGETVARIANTARRAYOBJECTFVATIPROC glGetVariantArrayObjectfvATI = nullptr;
    PFNGLGETVARIANTARRAYOBJECTIVATIPROC glGetVariantArrayObjectivATI = nullptr;
    PFNGLVERTEXATTRIBARRAYOBJECTATIPROC glVertexAttribArrayObjectATI = nullptr;
    PFNGLCLIENTACTIVEVERTEXSTREAMATIPROC glClientActiveVertexStreamATI = nullptr;
    PFNGLVERTEXBLENDENVIATIPROC glVertexBlendEnviATI = nullptr;
    PFNGLVERTEXBLENDENVFATIPROC glVertexBlendEnvfATI = nullptr;
    PFNGLVERTEXSTREAM2SATIPROC glVertexStream2sATI = nullptr;
    PFNGLVERTEXSTREAM2SVATIPROC glVertexStream2svATI = nullptr;
    PFNGLVERTEXSTREAM2IATIPROC glVertexStream2iATI = nullptr;
    PFNGLVERTEXSTREAM2IVATIPROC glVertexStream2ivATI = nullptr;
    PFNGLVERTEXSTREAM2FATIPROC glVertexStream2fATI = nullptr;
    PFNGLVERTEXSTREAM2FVATIPROC glVertexStream2fvATI = nullptr;
    PFNGLVERTEXSTREAM2DATIPROC glVertexStream2dATI = nullptr;
    PFNGLVERTEXSTREAM2DVATIPROC glVertexStream2dvATI = nullptr;
    PFNGLVERTEXSTREAM3SATIPROC glVertexStream3sATI = nullptr;
    PFNGLVERTEXSTREAM3SVATIPROC glVertexStream3svATI = nullptr;
    PFNGLVERTEXSTREAM3IATIPROC glVertexStream3iATI = nullptr;
    PFNGLVERTEXSTREAM3IVATIPROC glVertexStream3ivATI = nullptr;
    PFNGLVERTEXSTREAM3FATIPROC glVertexStream3fATI = nullptr;
    PFNGLVERTEXSTREAM3FVATIPROC glVertexStream3fvATI = nullptr;
    PFNGLVERTEXSTREAM3DATIPROC glVertexStream3dATI = nullptr;
    PFNGLVERTEXSTREAM3DVATIPROC glVertexStream3dvATI = nullptr;
    PFNGLVERTEXSTREAM4SATIPROC glVertexStream4sATI = nullptr;
    PFNGLVERTEXSTREAM4SVATIPROC glVertexStream4svATI = nullptr;
    PFNGLVERTEXSTREAM4IATIPROC glVertexStream4iATI = nullptr;
    PFNGLVERTEXSTREAM4IVATIPROC glVertexStream4ivATI = nullptr;
    PFNGLVERTEXSTREAM4FATIPROC glVertexStream4fATI = nullptr;
    PFNGLVERTEXSTREAM4FVATIPROC glVertexStream4fvATI = nullptr;
    PFNGLVERTEXSTREAM4DATIPROC glVertexStream4dATI = nullptr;
    PFNGLVERTEXSTREAM4DVATIPROC glVertexStream4dvATI = nullptr;
    PFNGLNORMALSTREAM3BATIPROC glNormalStream3bATI = nullptr;
    PFNGLNORMALSTREAM3BVATIPROC glNormalStream3bvATI = nullptr;
    PFNGLNORMALSTREAM3SATIPROC glNormalStream3sATI = nullptr;
    PFNGLNORMALSTREAM3SVATIPROC glNormalStream3svATI = nullptr;
    PFNGLNORMALSTREAM3IATIPROC glNormalStream3iATI = nullptr;
    PFNGLNORMALSTREAM3IVATIPROC glNormalStream3ivATI = nullptr;
    PFNGLNORMALSTREAM3FATIPROC glNormalStream3fATI = nullptr;
    PFNGLNORMALSTREAM3FVATIPROC glNormalStream3fvATI = nullptr;
    PFNGLNORMALSTREAM3DATIPROC glNormalStream3dATI = nullptr;
    PFNGLNORMALSTREAM3DVATIPROC glNormalStream3dvATI = nullptr;
    PFNGLBLENDCOLOREXTPROC glBlendColorEXT = nullptr;
    PFNGLBLENDFUNCSEPARATEEXTPROC glBlendFuncSeparateEXT = nullptr;
    PFNGLBLENDEQUATIONEXTPROC glBlendEquationEXT = nullptr;
    PFNGLDRAWRANGEELEMENTSEXTPROC glDrawRangeElementsEXT = nullptr;
    PFNGLFOGCOORDFEXTPROC glFogCoordfEXT = nullptr;
    PFNGLFOGCOORDDEXTPROC glFogCoorddEXT = nullptr;
    PFNGLFOGCOORDFVEXTPROC glFogCoordfvEXT = nullptr;
    PFNGLFOGCOORDDVEXTPROC glFogCoorddvEXT = nullptr;
    PFNGLFOGCOORDPOINTEREXTPROC glFogCoordPointerEXT = nullptr;
    PFNGLPOLYGONOFFSETEXTPROC glPolygonOffsetEXT = nullptr;
    PFNGLTEXIMAGE3DEXTPROC glTexImage3DEXT = nullptr;
    PFNGLGENOCCLUSIONQUERIESNVPROC glGenOcclusionQueriesNV = nullptr;
    PFNGLDELETEOCCLUSIONQUERIESNVPROC glDeleteOcclusionQueriesNV = nullptr;
    PFNGLISOCCLUSIONQUERYNVPROC glIsOcclusionQueryNV = nullptr;
    PFNGLBEGINOCCLUSIONQUERYNVPROC glBeginOcclusionQueryNV = nullptr;
    PFNGLENDOCCLUSIONQUERYNVPROC glEndOcclusionQueryNV = nullptr;
    PFNGLGETOCCLUSIONQUERYIVNVPROC glGetOcclusionQueryivNV = nullptr;
    PFNGLGETOCCLUSIONQUERYUIVNVPROC glGetOcclusionQueryuivNV = nullptr;
    PFNGLCOMBINERPARAMETERFVNVPROC glCombinerParameterfvNV = nullptr;
    PFNGLCOMBINERPARAMETERFNVPROC glCombinerParameterfNV = nullptr;
    PFNGLCOMBINERPARAMETERIVNVPROC glCombinerParameterivNV = nullptr;
    PFNGLCOMBINERPARAMETERINVPROC glCombinerParameteriNV = nullptr;
    PFNGLCOMBINERINPUTNVPROC glCombinerInputNV = nullptr;
    PFNGLCOMBINEROUTPUTNVPROC glCombinerOutputNV = nullptr;
    PFNGLFINALCOMBINERINPUTNVPROC glFinalCombinerInputNV = nullptr;
    PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC glGetCombinerInputParameterfvNV = nullptr;
    PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC glGetCombinerInputParameterivNV = nullptr;
    PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC glGetCombinerOutputParameterfvNV = nullptr;
    PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC glGetCombinerOutputParameterivNV = nullptr;
    PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC glGetFinalCombinerInputParameterfvNV = nullptr;
    PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC glGetFinalCombinerInputParameterivNV = nullptr;
    PFNWGLCREATEPBUFFERARBPROC wglCreatePbufferARB = nullptr;
    PFNWGLGETPBUFFERDCARBPROC wglGetPbufferDCARB = nullptr;
    PFNWGLRELEASEPBUFFERDCARBPROC wglReleasePbufferDCARB = nullptr;
    PFNWGLDESTROYPBUFFERARBPROC wglDestroyPbufferARB = nullptr;
    PFNWGLQUERYPBUFFERARBPROC wglQueryPbufferARB = nullptr;
    PFNWGLBINDTEXIMAGEARBPROC wglBindTexImageARB = nullptr;
    PFNWGLRELEASETEXIMAGEARBPROC wglReleaseTexImageARB = nullptr;
    PFNWGLSETPBUFFERATTRIBARBPROC wglSetPbufferAttribARB = nullptr;
};

// The extension entry points of one GL context, fetched while it is current. Calls go through
// the process-wide table `shared`, which the first Extensions ever built fills.
class Extensions : public object::Object, public EntryPoints {
public:
    Extensions();
    Extensions(const Extensions&) = delete;
    Extensions& operator=(const Extensions&) = delete;
    ~Extensions() override;

    types::String getClassName() const override;

    // Owned by GL; stored as returned, never parsed.
    const GLubyte* extensionString;

    static EntryPoints shared;
};

} // namespace korvel::graphics3d
