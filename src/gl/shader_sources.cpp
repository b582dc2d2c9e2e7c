// The five programs. They read the fixed pipeline's own state (matrices, light 0,
// material, light-model ambient, fog), so drawing code sets lights and materials up as
// for fixed-function drawing. Light 0's position is taken as a direction.
#include "gl/gl.h"

namespace {

// The lit vertex stage; the normal-mapped ones add the tangent from texture set 1.
#define LIT_VERTEX_COMMON                                                              \
  "varying vec3 normal;\n"                                                             \
  "varying vec3 lightdir;\n"                                                           \
  "varying vec3 viewer;\n"                                                             \
  "varying vec4 diffuse;\n"                                                            \
  "varying vec4 ambient;\n"                                                            \
  "void lit_vertex() {\n"                                                              \
  "  normal = gl_NormalMatrix * gl_Normal;\n"                                          \
  "  lightdir = gl_LightSource[0].position.xyz;\n"                                     \
  "  viewer = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"                                 \
  "  diffuse = gl_FrontMaterial.diffuse * gl_LightSource[0].diffuse;\n"                \
  "  ambient = gl_FrontMaterial.ambient * gl_LightSource[0].ambient\n"                 \
  "          + gl_LightModel.ambient * gl_FrontMaterial.ambient;\n"                    \
  "  ambient.a = min(ambient.a, 1.0);\n"                                               \
  "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"                                            \
  "  gl_Position = ftransform();\n"                                                    \
  "}\n"

// Lighting and fog of one fragment with normal n and specular colour and exponent.
#define LIT_FRAGMENT_COMMON                                                            \
  "varying vec3 normal;\n"                                                             \
  "varying vec3 lightdir;\n"                                                           \
  "varying vec3 viewer;\n"                                                             \
  "varying vec4 diffuse;\n"                                                            \
  "varying vec4 ambient;\n"                                                            \
  "uniform sampler2D tex;\n"                                                           \
  "vec4 lit_fragment(vec3 n, vec3 specular, float exponent) {\n"                       \
  "  vec3 l = normalize(lightdir);\n"                                                  \
  "  float ndotl = max(dot(n, l), 0.0);\n"                                             \
  "  vec4 colour = (ambient + diffuse * ndotl) * texture2D(tex, gl_TexCoord[0].st);\n" \
  "  if (ndotl > 0.0) {\n"                                                             \
  "    float r = max(dot(reflect(normalize(viewer), n), l), 0.0);\n"                   \
  "    colour.rgb += specular * pow(r, exponent);\n"                                   \
  "  }\n"                                                                              \
  "  float z = gl_FragCoord.z / gl_FragCoord.w;\n"                                     \
  "  float fog = clamp(exp2(-gl_Fog.density * z * 1.442695), 0.0, 1.0);\n"             \
  "  return vec4(mix(gl_Fog.color.rgb, colour.rgb, fog), colour.a);\n"                 \
  "}\n"

// The material's specular term, as the fixed pipeline would take it.
#define MATERIAL_SPECULAR "(gl_FrontMaterial.specular * gl_LightSource[0].specular).rgb"

// The tangent frame: Gram-Schmidt against the normal, bitangent n x t.
#define NORMAL_MAP_FRAGMENT_COMMON                                                     \
  "varying vec3 tangent;\n"                                                            \
  "uniform sampler2D nmap;\n"                                                          \
  "vec3 mapped_normal(vec3 normal, vec2 coord) {\n"                                    \
  "  vec3 n = normalize(normal);\n"                                                    \
  "  vec3 t = normalize(tangent - n * dot(n, tangent));\n"                             \
  "  vec3 b = cross(n, t);\n"                                                          \
  "  vec3 m = texture2D(nmap, coord).xyz * 2.0 - 1.0;\n"                               \
  "  return normalize(mat3(t, b, n) * m);\n"                                           \
  "}\n"

// Reflection through envmat into an angular map around +y: straight up at the centre,
// straight down on the rim.
#define ENV_FRAGMENT_COMMON                                                            \
  "uniform sampler2D tex;\n"                                                           \
  "uniform mat3 envmat;\n"                                                             \
  "varying vec3 viewer;\n"                                                             \
  "vec4 env_fragment(vec3 n) {\n"                                                      \
  "  vec3 v = normalize(envmat * reflect(normalize(viewer), n));\n"                    \
  "  float side = length(v.xz);\n"                                                     \
  "  vec2 dir = side > 0.0 ? v.xz / side : vec2(0.0);\n"                               \
  "  vec2 coord = dir * acos(clamp(v.y, -1.0, 1.0)) / 6.2831853 + 0.5;\n"              \
  "  return texture2D(tex, coord) * gl_Color;\n"                                       \
  "}\n"

// Light 0's position is stored in eye space, the space gl_NormalMatrix and gl_ModelViewMatrix lead
// to, so the fragment stage can combine normal, lightdir and viewer without another transform. The
// material and light products don't change across a triangle and are formed here; the
// angle-dependent part is left to each fragment.
const char LIT_VERTEX[] = LIT_VERTEX_COMMON "void main() { lit_vertex(); }\n";

// Interpolation shortens the normal, hence the normalize before lighting. The viewer vector runs
// from the eye to the surface, so its reflection points away from the surface and the highlight
// peaks where it meets the light direction. Specular is added after the texture multiply, so the
// texture doesn't tint it. In the fog term 1.442695 is 1/ln 2, which turns exp2 into e^(-density *
// z): with density * z = 1 the factor is about 0.37, leaving 37% surface colour and 63% fog. Alpha
// is not fogged.
const char LIT_FRAGMENT[] = LIT_FRAGMENT_COMMON
    "void main() {\n"
    "  gl_FragColor = lit_fragment(normalize(normal), " MATERIAL_SPECULAR ", gl_FrontMaterial.shininess);\n"
    "}\n";

// Serves both "norm_lit" and "norm_spec_lit". The mesh must supply a tangent as three components
// of texture set 1. It takes the same matrix as the normal so that both end in eye space. It must
// be neither zero nor parallel to the normal, because the fragment stage subtracts its part along
// the normal and normalizes what is left.
const char NORM_LIT_VERTEX[] = LIT_VERTEX_COMMON
    "varying vec3 tangent;\n"
    "void main() {\n"
    "  lit_vertex();\n"
    "  tangent = gl_NormalMatrix * gl_MultiTexCoord1.xyz;\n"
    "}\n";

// The map's texel is spread from 0..1 to -1..1 and weighted along tangent, bitangent and normal:
// (0.5, 0.5, 1.0) becomes (0, 0, 1) and leaves the surface normal as it was, while (1.0, 0.5, 0.5)
// becomes (1, 0, 0) and gives the tangent. The normal map and "tex" share the coordinates of
// texture set 0.
const char NORM_LIT_FRAGMENT[] = LIT_FRAGMENT_COMMON NORMAL_MAP_FRAGMENT_COMMON
    "void main() {\n"
    "  vec3 n = mapped_normal(normal, gl_TexCoord[0].st);\n"
    "  gl_FragColor = lit_fragment(n, " MATERIAL_SPECULAR ", gl_FrontMaterial.shininess);\n"
    "}\n";

// Specular colour and exponent from the "smap" texel; a full alpha keeps the material's.
const char NORM_SPEC_LIT_FRAGMENT[] = LIT_FRAGMENT_COMMON NORMAL_MAP_FRAGMENT_COMMON
    "uniform sampler2D smap;\n"
    "void main() {\n"
    "  vec3 n = mapped_normal(normal, gl_TexCoord[0].st);\n"
    "  vec4 s = texture2D(smap, gl_TexCoord[0].st);\n"
    "  float exponent = s.a * 128.0 + 0.125;\n"
    "  if (exponent >= 127.875) exponent = gl_FrontMaterial.shininess;\n"
    "  gl_FragColor = lit_fragment(n, s.rgb * gl_LightSource[0].specular.rgb, exponent);\n"
    "}\n";

// No texture coordinate is passed on, since the fragment stage derives its own from the
// reflection. Writing gl_FrontColor is what gives gl_Color a value there; the current colour then
// tints the map, and light 0, material and fog play no part.
const char ENV_VERTEX[] =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    "void main() {\n"
    "  normal = gl_NormalMatrix * gl_Normal;\n"
    "  viewer = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"
    "  gl_FrontColor = gl_Color;\n"
    "  gl_Position = ftransform();\n"
    "}\n";

// A reflection along +x has v.y = 0, so acos gives 1.5708, a quarter after the division, and the
// lookup lands at (0.75, 0.5), halfway from centre to rim. The side test avoids 0/0 for a vertical
// direction, and the clamp keeps rounding from pushing v.y outside acos's domain. Uniforms are
// zero after linking, so shader_set_envmat must run before the first draw, or there is no
// direction to normalize.
const char ENV_FRAGMENT[] = ENV_FRAGMENT_COMMON
    "varying vec3 normal;\n"
    "void main() { gl_FragColor = env_fragment(normalize(normal)); }\n";

// The eye position is used as it is, without dividing by w.
const char NORM_ENV_VERTEX[] =
    "varying vec3 normal;\n"
    "varying vec3 viewer;\n"
    "varying vec3 tangent;\n"
    "void main() {\n"
    "  normal = gl_NormalMatrix * gl_Normal;\n"
    "  viewer = (gl_ModelViewMatrix * gl_Vertex).xyz;\n"
    "  tangent = gl_NormalMatrix * gl_MultiTexCoord1.xyz;\n"
    "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
    "  gl_FrontColor = gl_Color;\n"
    "  gl_Position = ftransform();\n"
    "}\n";

// Two lookups with different coordinates: "nmap" is read with the mesh's own, and the bent normal
// then steers the reflection that picks the texel of "tex". The normal varying is declared here
// because neither shared part declares it; mapped_normal takes it as a parameter.
const char NORM_ENV_FRAGMENT[] = ENV_FRAGMENT_COMMON NORMAL_MAP_FRAGMENT_COMMON
    "varying vec3 normal;\n"
    "void main() { gl_FragColor = env_fragment(mapped_normal(normal, gl_TexCoord[0].st)); }\n";

}  // namespace

// Entry i fills slot i + 1, so "env" at index 1 is slot 2. Keep the order in step with
// ShaderSlotId: shader_init_from sets "nmap" on slots 3 to 5 and "smap" on slot 5, and
// shader_set_envmat looks in slots 2 and 4. In the last program an 8-bit alpha of 255 gives an
// exponent of 128.125 and selects the material's shininess, 254 gives about 127.62 and is used as
// it is, and 0 still leaves 0.125.
const ShaderSource SHADER_SOURCES[SHADER_SLOTS - 1] = {
    {"lit", LIT_VERTEX, LIT_FRAGMENT},
    {"env", ENV_VERTEX, ENV_FRAGMENT},
    {"norm_lit", NORM_LIT_VERTEX, NORM_LIT_FRAGMENT},
    {"norm_env", NORM_ENV_VERTEX, NORM_ENV_FRAGMENT},
    {"norm_spec_lit", NORM_LIT_VERTEX, NORM_SPEC_LIT_FRAGMENT},
};
