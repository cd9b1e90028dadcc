#pragma once

#include "export/JsonWriter.h"
#include "export/KeyframeFit.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

// Lottie's animatable properties: a static value, or keyframes with cubic easing as the
// fitter made them, written in the fewest bytes every player reads.

// One dimension range of fitted keys, written as one property.
struct CLottieChannel
{
    const std::vector<CKeyframe>& keys;
    std::size_t firstDim = 0;
    std::size_t dims = 1;
    int decimals = 2;
    bool bScalar = false; // a one-dimensional value without brackets when static
    bool bOpaque = false; // a colour: one more component, alpha 1
};

// rlottie and ThorVG keep one easing curve per text of its handles printed with two
// decimals and cut to 19 characters, so two curves that print alike would share the one
// read first. Within one file, a curve whose printed text another took first gets a name
// of its own (a key's "n", which those players use instead).
class CLottieEasings
{
public:
    // The name a key with these handles, as written, needs; empty when it needs none.
    std::string NameOf(const std::string& outX, const std::string& outY, const std::string& inX,
                       const std::string& inY);

private:
    std::unordered_map<std::string, std::string> m_curveOfText;
    std::unordered_map<std::string, std::string> m_nameOfCurve;
};

// `name`: {"a": 1, "k": [keys]}, or {"a": 0, "k": value} when it never changes.
void WriteLottieProperty(CJsonWriter& json, CLottieEasings& easings, const char* name, const CLottieChannel& channel);
// `name`: {"a": 0, "k": value}, one number or an array, with 4 decimals.
void WriteLottieStatic(CJsonWriter& json, const char* name, std::initializer_list<double> values);

// A colour byte as a Lottie component. Players turn c back into a byte as c * 255 rounded
// down (lottie-web) or to the nearest (others): a quarter of a level above the byte gives
// the byte both ways, also when written with 4 decimals.
inline double LottieColor(int byte)
{
    return byte >= 255 ? 1.0 : (byte + 0.25) / 255;
}
