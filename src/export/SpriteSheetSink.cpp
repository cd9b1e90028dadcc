/*
 * Collects the frames into one sheet picture and writes it with a JSON description. Open checks
 * the layout against the largest side, keeps the settings, and allocates the whole sheet filled
 * with transparency or the background. Each Add paints the next frame into its cell in the order
 * of arrival. Finish writes the PNG, then the description, which is built from the same layout so
 * that its positions match the picture. IsOwnSheetDescription lets an export recognise a
 * description that an earlier export of the same sheet wrote.
 */
#include "export/SpriteSheetSink.h"

#include "export/JsonWriter.h"
#include "export/PngBytes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <filesystem>
#include <sstream>

bool CSpriteSheetSink::Open(const std::string& path, const CSinkSettings& settings)
{
    const CSheetLayout& layout = settings.sheet;
    if (const std::string problem = layout.Check(settings.frames, settings.width, settings.height); !problem.empty())
        return Fail(problem);
    m_path = path;
    // The settings are kept whole because Add and JsonText both read the layout, frame count, size
    // and rate from them.
    m_settings = settings;
    // The casts to int hold because Check has kept both sides at or below the largest side.
    m_sheet = QImage(static_cast<int>(layout.Width(settings.frames, settings.width)),
                     static_cast<int>(layout.Height(settings.frames, settings.height)),
                     settings.bTransparent ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGB32);
    if (m_sheet.isNull())
        return Fail("not enough memory for a sprite sheet of " + std::to_string(m_sheet.width()) + "x"
                    + std::to_string(m_sheet.height()) + " pixels");
    m_sheet.fill(settings.bTransparent ? QColor(Qt::transparent) : QColor(settings.background));
    return true;
}

bool CSpriteSheetSink::Add(const QImage& picture, int)
{
    const CSheetLayout& layout = m_settings.sheet;
    const int frames = m_settings.frames;
    QPainter painter(&m_sheet);
    painter.setCompositionMode(QPainter::CompositionMode_Source); // the frame's own pixels, alpha too
    // Cells follow the order of the Add calls, counted by m_nAdded. The frame number is ignored,
    // so JSON index i is the i-th frame added.
    painter.drawImage(layout.X(m_nAdded, frames, m_settings.width), layout.Y(m_nAdded, frames, m_settings.height),
                      picture);
    ++m_nAdded;
    return true;
}

std::string CSpriteSheetSink::JsonText() const
{
    const CSheetLayout& layout = m_settings.sheet;
    std::ostringstream text;
    CJsonWriter json(text);
    const auto size = [&json](const char* key, int width, int height) {
        json.Key(key);
        json.BeginObject();
        json.Field("w", width);
        json.Field("h", height);
        json.EndObject();
    };
    // Frames are named by their index: Phaser's Aseprite animations look them up so.
    json.BeginObject();
    json.Key("frames");
    json.BeginObject();
    // Only the m_nAdded frames are listed, each at the position the layout gives for the planned
    // frame count, which is where Add painted it.
    for (int i = 0; i < m_nAdded; ++i) {
        json.Key(std::to_string(i));
        json.BeginObject();
        json.Key("frame");
        json.BeginObject();
        json.Field("x", layout.X(i, m_settings.frames, m_settings.width));
        json.Field("y", layout.Y(i, m_settings.frames, m_settings.height));
        json.Field("w", m_settings.width);
        json.Field("h", m_settings.height);
        json.EndObject();
        json.Key("rotated");
        json.Bool(false);
        json.Key("trimmed");
        json.Bool(false);
        json.Key("spriteSourceSize");
        json.BeginObject();
        json.Field("x", 0);
        json.Field("y", 0);
        json.Field("w", m_settings.width);
        json.Field("h", m_settings.height);
        json.EndObject();
        // The following duration is a difference of rounded start times. At 24 fps the frames
        // start at 0, 42, 83 and 125 ms, so the durations run 42, 41, 42 and their sum stays on
        // the true time.
        size("sourceSize", m_settings.width, m_settings.height);
        // Milliseconds that add up without drift at any rate.
        json.Field("duration", m_settings.rate.StartOf(i + 1, 1000) - m_settings.rate.StartOf(i, 1000));
        json.EndObject();
    }
    json.EndObject();
    // PixiJS's animations: the frames in order.
    json.Key("animations");
    json.BeginObject();
    json.Key("movie");
    json.BeginArray();
    for (int i = 0; i < m_nAdded; ++i)
        json.Value(std::to_string(i));
    json.EndArray();
    json.EndObject();
    json.Key("meta");
    json.BeginObject();
    json.Field("app", std::string("Talvex"));
    // Only the file name is kept, so the description finds the picture beside it.
    // IsOwnSheetDescription compares this same field.
    json.Field("image", std::filesystem::path(m_settings.target).filename().string());
    json.Field("format", std::string(m_settings.bTransparent ? "RGBA8888" : "RGB888"));
    size("size", m_sheet.width(), m_sheet.height());
    json.Field("scale", std::string("1"));
    json.Key("frameTags");
    json.BeginArray();
    json.BeginObject();
    json.Field("name", std::string("movie"));
    json.Field("from", 0);
    json.Field("to", m_nAdded - 1);
    json.Field("direction", std::string("forward"));
    json.EndObject();
    json.EndArray();
    json.EndObject();
    json.EndObject();
    text << '\n';
    return text.str();
}

bool CSpriteSheetSink::Finish()
{
    std::string error;
    // A transparent sheet is stored with straight alpha, as PNG keeps it.
    if (!WritePng(m_sheet, m_path, error))
        return Fail(error);
    // The description is written only after the picture succeeded, and through its own temporary
    // name, so a failure leaves no partly written NAME.json behind.
    const std::string description = SheetDescriptionPath(m_settings.target);
    CTemporaryTarget json;
    const std::string text = JsonText();
    if (!json.Create(description, error) || !WriteWholeFile(json.Path(), text.data(), text.size(), error)
        || !json.Commit(error))
        return Fail(error);
    return true;
}

std::string SheetDescriptionPath(const std::string& target)
{
    // anim.png gives anim.json; a target without an extension gets .json added.
    return std::filesystem::path(target).replace_extension(".json").string();
}

bool IsOwnSheetDescription(const std::string& path, const std::string& target)
{
    QFile file(QString::fromStdString(path));
    // A description is a few hundred bytes a frame; anything far larger is not one.
    constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
    // The size test comes first, so an oversized file is never read. A missing file fails to open
    // and gives false.
    if (file.size() > kMaxBytes || !file.open(QIODevice::ReadOnly))
        return false;
    // Text that is not a JSON object yields an empty meta, whose app compares unequal, so any
    // other file counts as not Talvex's.
    const QJsonObject meta = QJsonDocument::fromJson(file.readAll()).object().value("meta").toObject();
    return meta.value("app").toString() == "Talvex"
           && meta.value("image").toString().toStdString() == std::filesystem::path(target).filename().string();
}
