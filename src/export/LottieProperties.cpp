#include "export/LottieProperties.h"

#include <algorithm>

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
void WriteHandle(CJsonWriter& json, const char* which, double x, double y)
{
    json.Key(which);
    json.BeginObject();
    json.Key("x");
    json.Number(x, kHandleDecimals);
    json.Key("y");
    json.Number(y, kHandleDecimals);
    json.EndObject();
}

void WriteHandle(CJsonWriter& json, const char* which, double x, const std::vector<double>& ys,
                 const CLottieChannel& channel)
{
    const auto first = ys.begin() + static_cast<std::ptrdiff_t>(channel.firstDim);
    const auto end = first + static_cast<std::ptrdiff_t>(channel.dims);
    if (std::all_of(first, end, [first](double y) { return y == *first; })) {
        WriteHandle(json, which, x, *first);
        return;
    }
    json.Key(which);
    json.BeginObject();
    json.Key("x");
    json.Number(x, kHandleDecimals);
    json.Key("y");
    json.BeginArray();
    for (auto it = first; it != end; ++it)
        json.Number(*it, kHandleDecimals);
    json.EndArray();
    json.EndObject();
}

} // namespace

void WriteLottieProperty(CJsonWriter& json, const char* name, const CLottieChannel& channel)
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
            WriteHandle(json, "o", 0, 0);
            WriteHandle(json, "i", 1, 1);
        } else if (k < last) {
            WriteHandle(json, "o", kHandleOutX, key.outY, channel);
            WriteHandle(json, "i", kHandleInX, key.inY, channel);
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
