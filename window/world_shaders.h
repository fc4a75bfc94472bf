#pragma once
// The world's shader bodies (the version line is gl.cpp's): the sky behind everything, the lit and
// fogged world with its surfaces (paint, ground, road, glow, foliage) and its shadow map, the depth
// pass that fills that map, and the particles. One instance layout serves the lit world and the depth
// pass: a model matrix, a colour and a vec4 of parameters whose x is the surface.

namespace convoy::shaders {

// Surfaces, as the parameters' x: the fragment shader picks its colouring by it.
enum Surface : int { kPaint = 0, kGround = 1, kRoad = 2, kGlow = 3, kFoliage = 4 };

extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kWorldVertex;
// The things' fragments; a terrain's with kGroundDefine before it, the flat ground's with kFlatDefine.
extern const char* const kWorldFragment;
extern const char* const kGroundDefine;
extern const char* const kFlatDefine;
// The ground's large patches of dirt (or ice) at a point, 0 to 1: the shaders' three octaves of noise
// at 0.045 a metre, made on the CPU for a terrain's vertices.
float ground_patches(float x, float z);
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace convoy::shaders
