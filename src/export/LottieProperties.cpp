#include "export/LottieProperties.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kStaticDecimals = 4;

void WriteValue(CJsonWriter& json, const CKeyframe& key, const CLottieChannel& channel, bool bStatic)
{
    if (channel.bScalar && bStatic) {
        json.Number(key.value[channel.firstDim], channel.decimals);
        return;
    }
    json.BeginArray();
    for (std::size_t d = channel.firstDim; d < channel.firstDim + channel.dims; ++d)
        json.Number(key.value[d], channel.decimals);
    if (channel.bOpaque)
        json.Value(1);
    json.EndArray();
}

// Whether every dimension of the channel stays at the key's value until the next key.
bool IsHeld(const CKeyframe& key, const CKeyframe& next, const CLottieChannel& channel)
{
    for (std::size_t d = channel.firstDim; d < channel.firstDim + channel.dims; ++d) {
        if (!IsHeld(key, next, static_cast<int>(d)))
            return false;
    }
    return true;
}

// Whether every dimension of the channel runs straight from the key.
bool IsStraight(const CKeyframe& key, const CLottieChannel& channel)
{
    for (std::size_t d = channel.firstDim; d < channel.firstDim + channel.dims; ++d) {
        if (!IsStraight(key, static_cast<int>(d)))
            return false;
    }
    return true;
}

// A handle alike in every dimension is written once, as a number, which every player
// reads.
void WriteHandle(CJsonWriter& json, const char* which, double x, const double* ys, std::size_t dims)
{
    json.Key(which);
    json.BeginObject();
    json.Key("x");
    json.Number(x, kHandleDecimals);
    json.Key("y");
    if (std::all_of(ys, ys + dims, [ys](double y) { return y == *ys; })) {
        json.Number(*ys, kHandleDecimals);
    } else {
        json.BeginArray();
        for (std::size_t d = 0; d < dims; ++d)
            json.Number(ys[d], kHandleDecimals);
        json.EndArray();
    }
    json.EndObject();
}

// A key's handles: out then in. Players that ease all dimensions alike take the first.
void WriteHandles(CJsonWriter& json, CLottieEasings& easings, double outX, const double* outYs, double inX,
                  const double* inYs, std::size_t dims)
{
    WriteHandle(json, "o", outX, outYs, dims);
    WriteHandle(json, "i", inX, inYs, dims);
    const auto text = [](double value) { return CJsonWriter::NumberText(value, kHandleDecimals); };
    const std::string name = easings.NameOf(text(outX), text(*outYs), text(inX), text(*inYs));
    if (!name.empty())
        json.Field("n", name);
}

} // namespace

std::string CLottieEasings::NameOf(const std::string& outX, const std::string& outY, const std::string& inX,
                                   const std::string& inY)
{
    // The players' own text of the curve, from the handles read back as floats.
    std::array<char, 20> printed {};
    std::snprintf(printed.data(), printed.size(), "%.2f_%.2f_%.2f_%.2f", std::strtof(inX.c_str(), nullptr),
                  std::strtof(inY.c_str(), nullptr), std::strtof(outX.c_str(), nullptr),
                  std::strtof(outY.c_str(), nullptr));
    std::string curve = outX + ',' + outY + ',' + inX + ',' + inY;
    const auto [taken, bNew] = m_curveOfText.emplace(printed.data(), curve);
    if (bNew || taken->second == curve)
        return {};
    // A short name per curve, which the players' own texts (digits, points, underscores)
    // never are.
    const auto [named, bNewName] = m_nameOfCurve.emplace(std::move(curve), std::string());
    if (bNewName) {
        std::size_t number = m_nameOfCurve.size();
        do {
            named->second += "abcdefghijklmnopqrstuvwxyz"[number % 26];
            number /= 26;
        } while (number > 0);
    }
    return named->second;
}

void WriteLottieProperty(CJsonWriter& json, CLottieEasings& easings, const char* name, const CLottieChannel& channel)
{
    // Players hold the first key's value before it and the last key's after it: keys
    // that only hold at either end are left out.
    const std::vector<CKeyframe>& keys = channel.keys;
    std::size_t first = 0, last = keys.size() - 1;
    while (first < last && IsHeld(keys[first], keys[first + 1], channel))
        ++first;
    while (last > first && IsHeld(keys[last - 1], keys[last], channel))
        --last;
    json.Key(name);
    json.BeginObject();
    json.Field("a", first < last ? 1 : 0);
    json.Key("k");
    if (first == last) {
        WriteValue(json, keys[first], channel, true);
        json.EndObject();
        return;
    }
    json.BeginArray();
    for (std::size_t k = first; k <= last; ++k) {
        const CKeyframe& key = keys[k];
        json.BeginObject();
        json.Field("t", key.frame);
        json.Key("s");
        WriteValue(json, key, channel, false);
        if (k < last && IsHeld(key, keys[k + 1], channel)) {
            json.Field("h", 1);
        } else if (k < last && IsStraight(key, channel)) {
            // The same line as handles at the thirds.
            const double zero = 0, one = 1;
            WriteHandles(json, easings, 0, &zero, 1, &one, 1);
        } else if (k < last) {
            WriteHandles(json, easings, kHandleOutX, &key.outY[channel.firstDim], kHandleInX,
                         &key.inY[channel.firstDim], channel.dims);
        }
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteLottieStatic(CJsonWriter& json, const char* name, std::initializer_list<double> values)
{
    json.Key(name);
    json.BeginObject();
    json.Field("a", 0);
    json.Key("k");
    if (values.size() == 1) {
        json.Number(*values.begin(), kStaticDecimals);
    } else {
        json.BeginArray();
        for (const double value : values)
            json.Number(value, kStaticDecimals);
        json.EndArray();
    }
    json.EndObject();
}
