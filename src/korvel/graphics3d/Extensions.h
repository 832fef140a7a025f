/*
 * Turns one macro list of extension functions into two parallel tables, an array of names and a
 * struct of typed function pointers, and keeps a filled copy of the struct per GL context. The
 * list is expanded twice with different helper macros, so position i in the names and position i
 * in the struct belong to the same function. The Extensions constructor depends on this: it looks
 * the names up in order through wglGetProcAddress and copies the results over the struct as raw
 * memory. It needs a current GL context, and the first object built also fills the static table
 * that the whole process shares.
 */
#pragma once

#include "korvel/object/Object.h"

#include "platform/gdi.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>

namespace korvel::graphics3d {

/// The pixel-buffer and render-texture entry points of WGL, which GL's own headers leave out.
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

// The extension entry points by type and name, in table order: the one list from which both
// the names and the typed pointers below are made. A member of a class cannot be declared from
// a name in any other way.
// clang-format off
#define KORVEL_EXTENSION_ENTRY_POINTS(entry) \
    entry(PFNGLACTIVETEXTUREARBPROC, glActiveTextureARB) \
    entry(PFNGLCLIENTACTIVETEXTUREARBPROC, glClientActiveTextureARB) \
    entry(PFNGLMULTITEXCOORD1DARBPROC, glMultiTexCoord1dARB) \
    entry(PFNGLMULTITEXCOORD1DVARBPROC, glMultiTexCoord1dvARB) \
    entry(PFNGLMULTITEXCOORD1FARBPROC, glMultiTexCoord1fARB) \
    entry(PFNGLMULTITEXCOORD1FVARBPROC, glMultiTexCoord1fvARB) \
    entry(PFNGLMULTITEXCOORD1IARBPROC, glMultiTexCoord1iARB) \
    entry(PFNGLMULTITEXCOORD1IVARBPROC, glMultiTexCoord1ivARB) \
    entry(PFNGLMULTITEXCOORD1SARBPROC, glMultiTexCoord1sARB) \
    entry(PFNGLMULTITEXCOORD1SVARBPROC, glMultiTexCoord1svARB) \
    entry(PFNGLMULTITEXCOORD2DARBPROC, glMultiTexCoord2dARB) \
    entry(PFNGLMULTITEXCOORD2DVARBPROC, glMultiTexCoord2dvARB) \
    entry(PFNGLMULTITEXCOORD2FARBPROC, glMultiTexCoord2fARB) \
    entry(PFNGLMULTITEXCOORD2FVARBPROC, glMultiTexCoord2fvARB) \
    entry(PFNGLMULTITEXCOORD2IARBPROC, glMultiTexCoord2iARB) \
    entry(PFNGLMULTITEXCOORD2IVARBPROC, glMultiTexCoord2ivARB) \
    entry(PFNGLMULTITEXCOORD2SARBPROC, glMultiTexCoord2sARB) \
    entry(PFNGLMULTITEXCOORD2SVARBPROC, glMultiTexCoord2svARB) \
    entry(PFNGLMULTITEXCOORD3DARBPROC, glMultiTexCoord3dARB) \
    entry(PFNGLMULTITEXCOORD3DVARBPROC, glMultiTexCoord3dvARB) \
    entry(PFNGLMULTITEXCOORD3FARBPROC, glMultiTexCoord3fARB) \
    entry(PFNGLMULTITEXCOORD3FVARBPROC, glMultiTexCoord3fvARB) \
    entry(PFNGLMULTITEXCOORD3IARBPROC, glMultiTexCoord3iARB) \
    entry(PFNGLMULTITEXCOORD3IVARBPROC, glMultiTexCoord3ivARB) \
    entry(PFNGLMULTITEXCOORD3SARBPROC, glMultiTexCoord3sARB) \
    entry(PFNGLMULTITEXCOORD3SVARBPROC, glMultiTexCoord3svARB) \
    entry(PFNGLMULTITEXCOORD4DARBPROC, glMultiTexCoord4dARB) \
    entry(PFNGLMULTITEXCOORD4DVARBPROC, glMultiTexCoord4dvARB) \
    entry(PFNGLMULTITEXCOORD4FARBPROC, glMultiTexCoord4fARB) \
    entry(PFNGLMULTITEXCOORD4FVARBPROC, glMultiTexCoord4fvARB) \
    entry(PFNGLMULTITEXCOORD4IARBPROC, glMultiTexCoord4iARB) \
    entry(PFNGLMULTITEXCOORD4IVARBPROC, glMultiTexCoord4ivARB) \
    entry(PFNGLMULTITEXCOORD4SARBPROC, glMultiTexCoord4sARB) \
    entry(PFNGLMULTITEXCOORD4SVARBPROC, glMultiTexCoord4svARB) \
    entry(PFNGLGENQUERIESARBPROC, glGenQueriesARB) \
    entry(PFNGLDELETEQUERIESARBPROC, glDeleteQueriesARB) \
    entry(PFNGLISQUERYARBPROC, glIsQueryARB) \
    entry(PFNGLBEGINQUERYARBPROC, glBeginQueryARB) \
    entry(PFNGLENDQUERYARBPROC, glEndQueryARB) \
    entry(PFNGLGETQUERYIVARBPROC, glGetQueryivARB) \
    entry(PFNGLGETQUERYOBJECTIVARBPROC, glGetQueryObjectivARB) \
    entry(PFNGLGETQUERYOBJECTUIVARBPROC, glGetQueryObjectuivARB) \
    entry(PFNGLDELETEOBJECTARBPROC, glDeleteObjectARB) \
    entry(PFNGLGETHANDLEARBPROC, glGetHandleARB) \
    entry(PFNGLDETACHOBJECTARBPROC, glDetachObjectARB) \
    entry(PFNGLCREATESHADEROBJECTARBPROC, glCreateShaderObjectARB) \
    entry(PFNGLSHADERSOURCEARBPROC, glShaderSourceARB) \
    entry(PFNGLCOMPILESHADERARBPROC, glCompileShaderARB) \
    entry(PFNGLCREATEPROGRAMOBJECTARBPROC, glCreateProgramObjectARB) \
    entry(PFNGLATTACHOBJECTARBPROC, glAttachObjectARB) \
    entry(PFNGLLINKPROGRAMARBPROC, glLinkProgramARB) \
    entry(PFNGLUSEPROGRAMOBJECTARBPROC, glUseProgramObjectARB) \
    entry(PFNGLVALIDATEPROGRAMARBPROC, glValidateProgramARB) \
    entry(PFNGLUNIFORM1FARBPROC, glUniform1fARB) \
    entry(PFNGLUNIFORM2FARBPROC, glUniform2fARB) \
    entry(PFNGLUNIFORM3FARBPROC, glUniform3fARB) \
    entry(PFNGLUNIFORM4FARBPROC, glUniform4fARB) \
    entry(PFNGLUNIFORM1IARBPROC, glUniform1iARB) \
    entry(PFNGLUNIFORM2IARBPROC, glUniform2iARB) \
    entry(PFNGLUNIFORM3IARBPROC, glUniform3iARB) \
    entry(PFNGLUNIFORM4IARBPROC, glUniform4iARB) \
    entry(PFNGLUNIFORM1FVARBPROC, glUniform1fvARB) \
    entry(PFNGLUNIFORM2FVARBPROC, glUniform2fvARB) \
    entry(PFNGLUNIFORM3FVARBPROC, glUniform3fvARB) \
    entry(PFNGLUNIFORM4FVARBPROC, glUniform4fvARB) \
    entry(PFNGLUNIFORM1IVARBPROC, glUniform1ivARB) \
    entry(PFNGLUNIFORM2IVARBPROC, glUniform2ivARB) \
    entry(PFNGLUNIFORM3IVARBPROC, glUniform3ivARB) \
    entry(PFNGLUNIFORM4IVARBPROC, glUniform4ivARB) \
    entry(PFNGLUNIFORMMATRIX2FVARBPROC, glUniformMatrix2fvARB) \
    entry(PFNGLUNIFORMMATRIX3FVARBPROC, glUniformMatrix3fvARB) \
    entry(PFNGLUNIFORMMATRIX4FVARBPROC, glUniformMatrix4fvARB) \
    entry(PFNGLGETOBJECTPARAMETERFVARBPROC, glGetObjectParameterfvARB) \
    entry(PFNGLGETOBJECTPARAMETERIVARBPROC, glGetObjectParameterivARB) \
    entry(PFNGLGETINFOLOGARBPROC, glGetInfoLogARB) \
    entry(PFNGLGETATTACHEDOBJECTSARBPROC, glGetAttachedObjectsARB) \
    entry(PFNGLGETUNIFORMLOCATIONARBPROC, glGetUniformLocationARB) \
    entry(PFNGLGETACTIVEUNIFORMARBPROC, glGetActiveUniformARB) \
    entry(PFNGLGETUNIFORMFVARBPROC, glGetUniformfvARB) \
    entry(PFNGLGETUNIFORMIVARBPROC, glGetUniformivARB) \
    entry(PFNGLGETSHADERSOURCEARBPROC, glGetShaderSourceARB) \
    entry(PFNGLCOMPRESSEDTEXIMAGE1DARBPROC, glCompressedTexImage1DARB) \
    entry(PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, glCompressedTexImage2DARB) \
    entry(PFNGLCOMPRESSEDTEXIMAGE3DARBPROC, glCompressedTexImage3DARB) \
    entry(PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC, glCompressedTexSubImage1DARB) \
    entry(PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, glCompressedTexSubImage2DARB) \
    entry(PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC, glCompressedTexSubImage3DARB) \
    entry(PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, glGetCompressedTexImageARB) \
    entry(PFNGLLOADTRANSPOSEMATRIXFARBPROC, glLoadTransposeMatrixfARB) \
    entry(PFNGLLOADTRANSPOSEMATRIXDARBPROC, glLoadTransposeMatrixdARB) \
    entry(PFNGLMULTTRANSPOSEMATRIXFARBPROC, glMultTransposeMatrixfARB) \
    entry(PFNGLMULTTRANSPOSEMATRIXDARBPROC, glMultTransposeMatrixdARB) \
    entry(PFNGLWEIGHTBVARBPROC, glWeightbvARB) \
    entry(PFNGLWEIGHTSVARBPROC, glWeightsvARB) \
    entry(PFNGLWEIGHTIVARBPROC, glWeightivARB) \
    entry(PFNGLWEIGHTFVARBPROC, glWeightfvARB) \
    entry(PFNGLWEIGHTDVARBPROC, glWeightdvARB) \
    entry(PFNGLWEIGHTUBVARBPROC, glWeightubvARB) \
    entry(PFNGLWEIGHTUSVARBPROC, glWeightusvARB) \
    entry(PFNGLWEIGHTUIVARBPROC, glWeightuivARB) \
    entry(PFNGLWEIGHTPOINTERARBPROC, glWeightPointerARB) \
    entry(PFNGLVERTEXBLENDARBPROC, glVertexBlendARB) \
    entry(PFNGLBINDBUFFERARBPROC, glBindBufferARB) \
    entry(PFNGLDELETEBUFFERSARBPROC, glDeleteBuffersARB) \
    entry(PFNGLGENBUFFERSARBPROC, glGenBuffersARB) \
    entry(PFNGLISBUFFERARBPROC, glIsBufferARB) \
    entry(PFNGLBUFFERDATAARBPROC, glBufferDataARB) \
    entry(PFNGLBUFFERSUBDATAARBPROC, glBufferSubDataARB) \
    entry(PFNGLGETBUFFERSUBDATAARBPROC, glGetBufferSubDataARB) \
    entry(PFNGLMAPBUFFERARBPROC, glMapBufferARB) \
    entry(PFNGLUNMAPBUFFERARBPROC, glUnmapBufferARB) \
    entry(PFNGLGETBUFFERPARAMETERIVARBPROC, glGetBufferParameterivARB) \
    entry(PFNGLGETBUFFERPOINTERVARBPROC, glGetBufferPointervARB) \
    entry(PFNGLVERTEXATTRIB1SARBPROC, glVertexAttrib1sARB) \
    entry(PFNGLVERTEXATTRIB1FARBPROC, glVertexAttrib1fARB) \
    entry(PFNGLVERTEXATTRIB1DARBPROC, glVertexAttrib1dARB) \
    entry(PFNGLVERTEXATTRIB2SARBPROC, glVertexAttrib2sARB) \
    entry(PFNGLVERTEXATTRIB2FARBPROC, glVertexAttrib2fARB) \
    entry(PFNGLVERTEXATTRIB2DARBPROC, glVertexAttrib2dARB) \
    entry(PFNGLVERTEXATTRIB3SARBPROC, glVertexAttrib3sARB) \
    entry(PFNGLVERTEXATTRIB3FARBPROC, glVertexAttrib3fARB) \
    entry(PFNGLVERTEXATTRIB3DARBPROC, glVertexAttrib3dARB) \
    entry(PFNGLVERTEXATTRIB4SARBPROC, glVertexAttrib4sARB) \
    entry(PFNGLVERTEXATTRIB4FARBPROC, glVertexAttrib4fARB) \
    entry(PFNGLVERTEXATTRIB4DARBPROC, glVertexAttrib4dARB) \
    entry(PFNGLVERTEXATTRIB4NUBARBPROC, glVertexAttrib4NubARB) \
    entry(PFNGLVERTEXATTRIB1SVARBPROC, glVertexAttrib1svARB) \
    entry(PFNGLVERTEXATTRIB1FVARBPROC, glVertexAttrib1fvARB) \
    entry(PFNGLVERTEXATTRIB1DVARBPROC, glVertexAttrib1dvARB) \
    entry(PFNGLVERTEXATTRIB2SVARBPROC, glVertexAttrib2svARB) \
    entry(PFNGLVERTEXATTRIB2FVARBPROC, glVertexAttrib2fvARB) \
    entry(PFNGLVERTEXATTRIB2DVARBPROC, glVertexAttrib2dvARB) \
    entry(PFNGLVERTEXATTRIB3SVARBPROC, glVertexAttrib3svARB) \
    entry(PFNGLVERTEXATTRIB3FVARBPROC, glVertexAttrib3fvARB) \
    entry(PFNGLVERTEXATTRIB3DVARBPROC, glVertexAttrib3dvARB) \
    entry(PFNGLVERTEXATTRIB4BVARBPROC, glVertexAttrib4bvARB) \
    entry(PFNGLVERTEXATTRIB4SVARBPROC, glVertexAttrib4svARB) \
    entry(PFNGLVERTEXATTRIB4IVARBPROC, glVertexAttrib4ivARB) \
    entry(PFNGLVERTEXATTRIB4UBVARBPROC, glVertexAttrib4ubvARB) \
    entry(PFNGLVERTEXATTRIB4USVARBPROC, glVertexAttrib4usvARB) \
    entry(PFNGLVERTEXATTRIB4UIVARBPROC, glVertexAttrib4uivARB) \
    entry(PFNGLVERTEXATTRIB4FVARBPROC, glVertexAttrib4fvARB) \
    entry(PFNGLVERTEXATTRIB4DVARBPROC, glVertexAttrib4dvARB) \
    entry(PFNGLVERTEXATTRIB4NBVARBPROC, glVertexAttrib4NbvARB) \
    entry(PFNGLVERTEXATTRIB4NSVARBPROC, glVertexAttrib4NsvARB) \
    entry(PFNGLVERTEXATTRIB4NIVARBPROC, glVertexAttrib4NivARB) \
    entry(PFNGLVERTEXATTRIB4NUBVARBPROC, glVertexAttrib4NubvARB) \
    entry(PFNGLVERTEXATTRIB4NUSVARBPROC, glVertexAttrib4NusvARB) \
    entry(PFNGLVERTEXATTRIB4NUIVARBPROC, glVertexAttrib4NuivARB) \
    entry(PFNGLVERTEXATTRIBPOINTERARBPROC, glVertexAttribPointerARB) \
    entry(PFNGLENABLEVERTEXATTRIBARRAYARBPROC, glEnableVertexAttribArrayARB) \
    entry(PFNGLDISABLEVERTEXATTRIBARRAYARBPROC, glDisableVertexAttribArrayARB) \
    entry(PFNGLPROGRAMSTRINGARBPROC, glProgramStringARB) \
    entry(PFNGLBINDPROGRAMARBPROC, glBindProgramARB) \
    entry(PFNGLDELETEPROGRAMSARBPROC, glDeleteProgramsARB) \
    entry(PFNGLGENPROGRAMSARBPROC, glGenProgramsARB) \
    entry(PFNGLPROGRAMENVPARAMETER4DARBPROC, glProgramEnvParameter4dARB) \
    entry(PFNGLPROGRAMENVPARAMETER4DVARBPROC, glProgramEnvParameter4dvARB) \
    entry(PFNGLPROGRAMENVPARAMETER4FARBPROC, glProgramEnvParameter4fARB) \
    entry(PFNGLPROGRAMENVPARAMETER4FVARBPROC, glProgramEnvParameter4fvARB) \
    entry(PFNGLPROGRAMLOCALPARAMETER4DARBPROC, glProgramLocalParameter4dARB) \
    entry(PFNGLPROGRAMLOCALPARAMETER4DVARBPROC, glProgramLocalParameter4dvARB) \
    entry(PFNGLPROGRAMLOCALPARAMETER4FARBPROC, glProgramLocalParameter4fARB) \
    entry(PFNGLPROGRAMLOCALPARAMETER4FVARBPROC, glProgramLocalParameter4fvARB) \
    entry(PFNGLGETPROGRAMENVPARAMETERDVARBPROC, glGetProgramEnvParameterdvARB) \
    entry(PFNGLGETPROGRAMENVPARAMETERFVARBPROC, glGetProgramEnvParameterfvARB) \
    entry(PFNGLGETPROGRAMLOCALPARAMETERDVARBPROC, glGetProgramLocalParameterdvARB) \
    entry(PFNGLGETPROGRAMLOCALPARAMETERFVARBPROC, glGetProgramLocalParameterfvARB) \
    entry(PFNGLGETPROGRAMIVARBPROC, glGetProgramivARB) \
    entry(PFNGLGETPROGRAMSTRINGARBPROC, glGetProgramStringARB) \
    entry(PFNGLGETVERTEXATTRIBDVARBPROC, glGetVertexAttribdvARB) \
    entry(PFNGLGETVERTEXATTRIBFVARBPROC, glGetVertexAttribfvARB) \
    entry(PFNGLGETVERTEXATTRIBIVARBPROC, glGetVertexAttribivARB) \
    entry(PFNGLGETVERTEXATTRIBPOINTERVARBPROC, glGetVertexAttribPointervARB) \
    entry(PFNGLISPROGRAMARBPROC, glIsProgramARB) \
    entry(PFNGLBINDATTRIBLOCATIONARBPROC, glBindAttribLocationARB) \
    entry(PFNGLGETACTIVEATTRIBARBPROC, glGetActiveAttribARB) \
    entry(PFNGLGETATTRIBLOCATIONARBPROC, glGetAttribLocationARB) \
    entry(PFNGLELEMENTPOINTERATIPROC, glElementPointerATI) \
    entry(PFNGLDRAWELEMENTARRAYATIPROC, glDrawElementArrayATI) \
    entry(PFNGLDRAWRANGEELEMENTARRAYATIPROC, glDrawRangeElementArrayATI) \
    entry(PFNGLTEXBUMPPARAMETERIVATIPROC, glTexBumpParameterivATI) \
    entry(PFNGLTEXBUMPPARAMETERFVATIPROC, glTexBumpParameterfvATI) \
    entry(PFNGLGETTEXBUMPPARAMETERIVATIPROC, glGetTexBumpParameterivATI) \
    entry(PFNGLGETTEXBUMPPARAMETERFVATIPROC, glGetTexBumpParameterfvATI) \
    entry(PFNGLGENFRAGMENTSHADERSATIPROC, glGenFragmentShadersATI) \
    entry(PFNGLBINDFRAGMENTSHADERATIPROC, glBindFragmentShaderATI) \
    entry(PFNGLDELETEFRAGMENTSHADERATIPROC, glDeleteFragmentShaderATI) \
    entry(PFNGLBEGINFRAGMENTSHADERATIPROC, glBeginFragmentShaderATI) \
    entry(PFNGLENDFRAGMENTSHADERATIPROC, glEndFragmentShaderATI) \
    entry(PFNGLPASSTEXCOORDATIPROC, glPassTexCoordATI) \
    entry(PFNGLSAMPLEMAPATIPROC, glSampleMapATI) \
    entry(PFNGLCOLORFRAGMENTOP1ATIPROC, glColorFragmentOp1ATI) \
    entry(PFNGLCOLORFRAGMENTOP2ATIPROC, glColorFragmentOp2ATI) \
    entry(PFNGLCOLORFRAGMENTOP3ATIPROC, glColorFragmentOp3ATI) \
    entry(PFNGLALPHAFRAGMENTOP1ATIPROC, glAlphaFragmentOp1ATI) \
    entry(PFNGLALPHAFRAGMENTOP2ATIPROC, glAlphaFragmentOp2ATI) \
    entry(PFNGLALPHAFRAGMENTOP3ATIPROC, glAlphaFragmentOp3ATI) \
    entry(PFNGLSETFRAGMENTSHADERCONSTANTATIPROC, glSetFragmentShaderConstantATI) \
    entry(PFNGLMAPOBJECTBUFFERATIPROC, glMapObjectBufferATI) \
    entry(PFNGLUNMAPOBJECTBUFFERATIPROC, glUnmapObjectBufferATI) \
    entry(PFNGLPNTRIANGLESIATIPROC, glPNTrianglesiATI) \
    entry(PFNGLPNTRIANGLESFATIPROC, glPNTrianglesfATI) \
    entry(PFNGLNEWOBJECTBUFFERATIPROC, glNewObjectBufferATI) \
    entry(PFNGLISOBJECTBUFFERATIPROC, glIsObjectBufferATI) \
    entry(PFNGLUPDATEOBJECTBUFFERATIPROC, glUpdateObjectBufferATI) \
    entry(PFNGLGETOBJECTBUFFERFVATIPROC, glGetObjectBufferfvATI) \
    entry(PFNGLGETOBJECTBUFFERIVATIPROC, glGetObjectBufferivATI) \
    entry(PFNGLFREEOBJECTBUFFERATIPROC, glFreeObjectBufferATI) \
    entry(PFNGLARRAYOBJECTATIPROC, glArrayObjectATI) \
    entry(PFNGLGETARRAYOBJECTFVATIPROC, glGetArrayObjectfvATI) \
    entry(PFNGLGETARRAYOBJECTIVATIPROC, glGetArrayObjectivATI) \
    entry(PFNGLVARIANTARRAYOBJECTATIPROC, glVariantArrayObjectATI) \
    entry(PFNGLGETVARIANTARRAYOBJECTFVATIPROC, glGetVariantArrayObjectfvATI) \
    entry(PFNGLGETVARIANTARRAYOBJECTIVATIPROC, glGetVariantArrayObjectivATI) \
    entry(PFNGLVERTEXATTRIBARRAYOBJECTATIPROC, glVertexAttribArrayObjectATI) \
    entry(PFNGLCLIENTACTIVEVERTEXSTREAMATIPROC, glClientActiveVertexStreamATI) \
    entry(PFNGLVERTEXBLENDENVIATIPROC, glVertexBlendEnviATI) \
    entry(PFNGLVERTEXBLENDENVFATIPROC, glVertexBlendEnvfATI) \
    entry(PFNGLVERTEXSTREAM2SATIPROC, glVertexStream2sATI) \
    entry(PFNGLVERTEXSTREAM2SVATIPROC, glVertexStream2svATI) \
    entry(PFNGLVERTEXSTREAM2IATIPROC, glVertexStream2iATI) \
    entry(PFNGLVERTEXSTREAM2IVATIPROC, glVertexStream2ivATI) \
    entry(PFNGLVERTEXSTREAM2FATIPROC, glVertexStream2fATI) \
    entry(PFNGLVERTEXSTREAM2FVATIPROC, glVertexStream2fvATI) \
    entry(PFNGLVERTEXSTREAM2DATIPROC, glVertexStream2dATI) \
    entry(PFNGLVERTEXSTREAM2DVATIPROC, glVertexStream2dvATI) \
    entry(PFNGLVERTEXSTREAM3SATIPROC, glVertexStream3sATI) \
    entry(PFNGLVERTEXSTREAM3SVATIPROC, glVertexStream3svATI) \
    entry(PFNGLVERTEXSTREAM3IATIPROC, glVertexStream3iATI) \
    entry(PFNGLVERTEXSTREAM3IVATIPROC, glVertexStream3ivATI) \
    entry(PFNGLVERTEXSTREAM3FATIPROC, glVertexStream3fATI) \
    entry(PFNGLVERTEXSTREAM3FVATIPROC, glVertexStream3fvATI) \
    entry(PFNGLVERTEXSTREAM3DATIPROC, glVertexStream3dATI) \
    entry(PFNGLVERTEXSTREAM3DVATIPROC, glVertexStream3dvATI) \
    entry(PFNGLVERTEXSTREAM4SATIPROC, glVertexStream4sATI) \
    entry(PFNGLVERTEXSTREAM4SVATIPROC, glVertexStream4svATI) \
    entry(PFNGLVERTEXSTREAM4IATIPROC, glVertexStream4iATI) \
    entry(PFNGLVERTEXSTREAM4IVATIPROC, glVertexStream4ivATI) \
    entry(PFNGLVERTEXSTREAM4FATIPROC, glVertexStream4fATI) \
    entry(PFNGLVERTEXSTREAM4FVATIPROC, glVertexStream4fvATI) \
    entry(PFNGLVERTEXSTREAM4DATIPROC, glVertexStream4dATI) \
    entry(PFNGLVERTEXSTREAM4DVATIPROC, glVertexStream4dvATI) \
    entry(PFNGLNORMALSTREAM3BATIPROC, glNormalStream3bATI) \
    entry(PFNGLNORMALSTREAM3BVATIPROC, glNormalStream3bvATI) \
    entry(PFNGLNORMALSTREAM3SATIPROC, glNormalStream3sATI) \
    entry(PFNGLNORMALSTREAM3SVATIPROC, glNormalStream3svATI) \
    entry(PFNGLNORMALSTREAM3IATIPROC, glNormalStream3iATI) \
    entry(PFNGLNORMALSTREAM3IVATIPROC, glNormalStream3ivATI) \
    entry(PFNGLNORMALSTREAM3FATIPROC, glNormalStream3fATI) \
    entry(PFNGLNORMALSTREAM3FVATIPROC, glNormalStream3fvATI) \
    entry(PFNGLNORMALSTREAM3DATIPROC, glNormalStream3dATI) \
    entry(PFNGLNORMALSTREAM3DVATIPROC, glNormalStream3dvATI) \
    entry(PFNGLBLENDCOLOREXTPROC, glBlendColorEXT) \
    entry(PFNGLBLENDFUNCSEPARATEEXTPROC, glBlendFuncSeparateEXT) \
    entry(PFNGLBLENDEQUATIONEXTPROC, glBlendEquationEXT) \
    entry(PFNGLDRAWRANGEELEMENTSEXTPROC, glDrawRangeElementsEXT) \
    entry(PFNGLFOGCOORDFEXTPROC, glFogCoordfEXT) \
    entry(PFNGLFOGCOORDDEXTPROC, glFogCoorddEXT) \
    entry(PFNGLFOGCOORDFVEXTPROC, glFogCoordfvEXT) \
    entry(PFNGLFOGCOORDDVEXTPROC, glFogCoorddvEXT) \
    entry(PFNGLFOGCOORDPOINTEREXTPROC, glFogCoordPointerEXT) \
    entry(PFNGLPOLYGONOFFSETEXTPROC, glPolygonOffsetEXT) \
    entry(PFNGLTEXIMAGE3DEXTPROC, glTexImage3DEXT) \
    entry(PFNGLGENOCCLUSIONQUERIESNVPROC, glGenOcclusionQueriesNV) \
    entry(PFNGLDELETEOCCLUSIONQUERIESNVPROC, glDeleteOcclusionQueriesNV) \
    entry(PFNGLISOCCLUSIONQUERYNVPROC, glIsOcclusionQueryNV) \
    entry(PFNGLBEGINOCCLUSIONQUERYNVPROC, glBeginOcclusionQueryNV) \
    entry(PFNGLENDOCCLUSIONQUERYNVPROC, glEndOcclusionQueryNV) \
    entry(PFNGLGETOCCLUSIONQUERYIVNVPROC, glGetOcclusionQueryivNV) \
    entry(PFNGLGETOCCLUSIONQUERYUIVNVPROC, glGetOcclusionQueryuivNV) \
    entry(PFNGLCOMBINERPARAMETERFVNVPROC, glCombinerParameterfvNV) \
    entry(PFNGLCOMBINERPARAMETERFNVPROC, glCombinerParameterfNV) \
    entry(PFNGLCOMBINERPARAMETERIVNVPROC, glCombinerParameterivNV) \
    entry(PFNGLCOMBINERPARAMETERINVPROC, glCombinerParameteriNV) \
    entry(PFNGLCOMBINERINPUTNVPROC, glCombinerInputNV) \
    entry(PFNGLCOMBINEROUTPUTNVPROC, glCombinerOutputNV) \
    entry(PFNGLFINALCOMBINERINPUTNVPROC, glFinalCombinerInputNV) \
    entry(PFNGLGETCOMBINERINPUTPARAMETERFVNVPROC, glGetCombinerInputParameterfvNV) \
    entry(PFNGLGETCOMBINERINPUTPARAMETERIVNVPROC, glGetCombinerInputParameterivNV) \
    entry(PFNGLGETCOMBINEROUTPUTPARAMETERFVNVPROC, glGetCombinerOutputParameterfvNV) \
    entry(PFNGLGETCOMBINEROUTPUTPARAMETERIVNVPROC, glGetCombinerOutputParameterivNV) \
    entry(PFNGLGETFINALCOMBINERINPUTPARAMETERFVNVPROC, glGetFinalCombinerInputParameterfvNV) \
    entry(PFNGLGETFINALCOMBINERINPUTPARAMETERIVNVPROC, glGetFinalCombinerInputParameterivNV) \
    entry(PFNWGLCREATEPBUFFERARBPROC, wglCreatePbufferARB) \
    entry(PFNWGLGETPBUFFERDCARBPROC, wglGetPbufferDCARB) \
    entry(PFNWGLRELEASEPBUFFERDCARBPROC, wglReleasePbufferDCARB) \
    entry(PFNWGLDESTROYPBUFFERARBPROC, wglDestroyPbufferARB) \
    entry(PFNWGLQUERYPBUFFERARBPROC, wglQueryPbufferARB) \
    entry(PFNWGLBINDTEXIMAGEARBPROC, wglBindTexImageARB) \
    entry(PFNWGLRELEASETEXIMAGEARBPROC, wglReleaseTexImageARB) \
    entry(PFNWGLSETPBUFFERATTRIBARBPROC, wglSetPbufferAttribARB)
// clang-format on

#define KORVEL_ENTRY_POINT_NAME(type, name) #name,
// The counterpart of the name macro: it keeps both arguments and ends in a semicolon, where the
// name macro drops the type, turns the name into a string and ends in a comma. The first list
// entry therefore gives "glActiveTextureARB", in the array and PFNGLACTIVETEXTUREARBPROC
// glActiveTextureARB = nullptr; in the struct, both at index 0. The comma left after the last name
// is allowed in a braced initialiser. Both helpers are undefined after the struct, so only the
// list macro stays visible to including files.
#define KORVEL_ENTRY_POINT_MEMBER(type, name) type name = nullptr;

/// The names of the extension entry points, in the order of EntryPoints' members.
inline constexpr std::array<const char*, 292> extensionNames = {
    KORVEL_EXTENSION_ENTRY_POINTS(KORVEL_ENTRY_POINT_NAME)};

/// One typed pointer per name of extensionNames, in the same order; null where the driver
/// lacks the entry point.
struct EntryPoints {
    // Expands to 292 pointer members and must hold nothing else. The constructor's memcpy places
    // name i at byte i * sizeof(PROC), so glClientActiveTextureARB, at index 1, sits at byte 4 in
    // a 32-bit build and byte 8 in a 64-bit one. An extra member, a virtual function or a
    // reordering on one side only would shift pointers under the wrong names and types. A new
    // entry in the list also needs the array size raised: too small a size fails to compile at the
    // array, too large a one fails the size assertion in Extensions.cpp. A name listed twice fails
    // as a duplicate member.
    KORVEL_EXTENSION_ENTRY_POINTS(KORVEL_ENTRY_POINT_MEMBER)
};

#undef KORVEL_ENTRY_POINT_MEMBER
#undef KORVEL_ENTRY_POINT_NAME

/// The extension entry points of one GL context, fetched while it is current. Calls go through
/// the process-wide table `shared`, which the first Extensions ever built fills.
class Extensions : public object::Object, public EntryPoints {
public:
    // Needs a GL context current on the calling thread, because both glGetString and
    // wglGetProcAddress answer for the current one; without it the string and the pointers come
    // back null. Context::create() checks for this before it builds the record that contains this
    // object. The constructor stores the extension string, does all 292 lookups for its own table,
    // and then copies that table to the shared one if no earlier object has. That copy happens
    // once only, so a first object built without a context would leave the shared table null for
    // the rest of the process.
    Extensions();
    // One object stands for one GL context and lives inside that context's record, which cannot be
    // copied either. Code that needs the pointers should take a reference to the object, or copy
    // just the EntryPoints part, which is a plain struct with its own implicit copy operations.
    Extensions(const Extensions&) = delete;
    // Deleting this does not hinder the constructor, which first binds an EntryPoints reference to
    // the object and assigns through that. Such an assignment uses the base struct's own operator
    // and replaces the 292 pointers, leaving the Object part and the extension string as they
    // were. The copy into the shared table works in the same way.
    Extensions& operator=(const Extensions&) = delete;
    // Defaulted in Extensions.cpp, as there is nothing to release: the looked-up addresses are not
    // allocations, and the string belongs to GL. The shared table is a separate static copy, so it
    // keeps its values when the object that filled it is destroyed, and it is not refilled by a
    // later one.
    ~Extensions() override;

    // Appends ":Extensions" to the name from Object, giving a path from base to derived class as
    // the other classes here do. EntryPoints adds no part of its own, since it is a plain struct
    // without virtual functions, and giving it one would break the layout that the table copy
    // relies on.
    types::String getClassName() const override;

    /// Owned by GL; stored as returned, never parsed.
    const GLubyte* extensionString;

    /// The entry points, looked up once for the process.
    static EntryPoints shared;
};

} // namespace korvel::graphics3d
