/*
 * Stores and restores a seed distribution's shapes in the object's extension text under one key.
 * KeepDistribution turns the shape into shape-file bytes with WriteShapeBytes, compresses them at
 * level 9 with qCompress and encodes them as URL-safe base64 without padding. KeptDistribution
 * undoes each step in reverse order and gives nothing at the first step that fails. Both functions
 * use the same key and encoding constants, so text written by one reads back in the other.
 */
#include "editors/DistributionKeep.h"

#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TxObject.h"
#include "toolkit/UserPrompts.h"

#include <QByteArray>

namespace {

constexpr char kKey[] = "dshape";
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

std::optional<CTxShape> KeptDistribution(const CTxObject& object)
{
    // An object whose reserved text is empty has no extensions, so the lookup is skipped.
    if (object.m_strReserved.empty())
        return std::nullopt;
    const std::string text = object.Extensions()->Get(kKey);
    if (text.empty())
        return std::nullopt;
    // Malformed base64 gives a result that tests false. qUncompress returns an empty array for bad
    // data, which the check below treats like a missing key.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text), kEncoding);
    // What a file holds is read as any shape file is: a damaged one is no shape.
    const QByteArray bytes = decoded ? qUncompress(*decoded) : QByteArray();
    if (bytes.isEmpty())
        return std::nullopt;
    CTxShape shape;
    // The silent reporter keeps read problems away from the user, so a damaged entry only means no
    // kept shape.
    CSilentReporter silent;
    if (ReadShapeBytes(shape, {bytes.begin(), bytes.end()}, silent) != ELoadResult::Loaded)
        return std::nullopt;
    return shape;
}

void KeepDistribution(CTxObject& object, CTxShape& shape, CUserPrompts& prompts)
{
    CObjectExtensions extensions = object.GetExtensions();
    if (extensions.IsForeign())
        return;
    std::string text;
    // The default shape, the starting circle, is stored as an empty text, so the next opening
    // falls back to the default.
    if (!(shape == CTxShape())) {
        const std::vector<std::uint8_t> bytes = WriteShapeBytes(shape);
        const QByteArray packed = qCompress(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<qsizetype>(bytes.size())), 9);
        text = packed.toBase64(kEncoding).toStdString();
    }
    // The change is made on a copy so that the untouched extensions are still at hand if the
    // result is too large.
    CObjectExtensions kept = extensions;
    kept.Set(kKey, text);
    if (kept.Text().size() > CObjectExtensions::kMaxTextBytes) {
        prompts.Notify("The seed distribution's shapes are too large to keep with the object: its seeds are "
                       "sprayed, but the dialog will not show the shapes again. Fewer or simpler shapes fit.");
        // Starting again from the original extensions and clearing the key also drops any shapes
        // kept earlier, so they cannot reappear beside the new seeds.
        kept = extensions;
        kept.Set(kKey, "");
    }
    object.SetExtensions(kept);
}
