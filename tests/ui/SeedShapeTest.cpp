/*
 * Drives the seed shape dialog, both on its own and through the edit-object command. On the vector
 * side a canvas edits the object's m_seedShape in place. On the raster side the size list and the
 * picture buttons load a colour picture and a grey alpha mask into the object's holders. The
 * object's m_pImageBits are built from those holders only when 1 is pressed, so tests compare them
 * before and after. Scripted prompts hand out file paths and answers in order, one per press, and
 * record notices, questions and filters.
 */
#include "editors/ImagePreview.h"
#include "editors/SeedShapeDlg.h"
#include "editors/ShapeCanvas.h"
#include "model/DocumentFile.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using EAnswer = CUserPrompts::EAnswer;

// Gives each test a shown dialog on a fresh object and a temporary folder for the files it writes.
class SeedShape : public ::testing::Test
{
protected:
    SeedShape()
    {
        m_dialog.m_pObject = &m_object;
        m_dialog.show();
    }

    // Looks up a dialog child by object name, for example radio1061.
    template <typename T> T* Control(const char* name) { return m_dialog.findChild<T*>(name); }
    QString Path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // A picture file of 2 x 2 pixels, all of one colour.
    QString PictureFile(const QString& name, QColor colour)
    {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(colour);
        // EXPECT rather than ASSERT, because ASSERT_* only works in functions that return void.
        EXPECT_TRUE(picture.save(Path(name)));
        return Path(name);
    }

    // Declared first, so the folder exists before everything else in the fixture and is removed
    // after it.
    QTemporaryDir m_dir;
    CScriptedPrompts m_prompts;
    CTxObject m_object;
    // Declared after m_prompts because members are built in declaration order, and the dialog
    // keeps the prompts reference.
    CSeedShapeDlg m_dialog {m_prompts};
};

} // namespace

TEST_F(SeedShape, OpensOnTheVectorSideAndSwitches)
{
    // In the starting state the vector radio and check1024 are on, and "64*64" is selected but
    // disabled while the canvas is enabled.
    EXPECT_TRUE(Control<QRadioButton>("radio1060")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("radio1061")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("check1024")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("check1023")->isChecked());
    EXPECT_EQ(Control<QComboBox>("combo1059")->currentText(), "64*64");
    EXPECT_TRUE(m_dialog.Canvas()->isEnabled());
    EXPECT_FALSE(Control<QComboBox>("combo1059")->isEnabled());
    // The canvas edits the object's m_seedShape itself, not a copy.
    EXPECT_EQ(m_dialog.Canvas()->m_pShape, &m_object.m_seedShape);

    // The mode boxes stay exclusive.
    QTest::mouseClick(Control<QCheckBox>("check1027"), Qt::LeftButton);
    EXPECT_EQ(m_dialog.Canvas()->m_nMode, CShapeCanvas::ModeStar);
    EXPECT_FALSE(Control<QCheckBox>("check1024")->isChecked());
    // The mode boxes behave like radio buttons: a second click leaves the box checked.
    QTest::mouseClick(Control<QCheckBox>("check1027"), Qt::LeftButton); // clicking it again keeps it
    EXPECT_TRUE(Control<QCheckBox>("check1027")->isChecked());

    // On the raster side m_bVectorSeed is 0, the canvas and check1036 are disabled, and the size
    // list and button1055 are enabled.
    QTest::mouseClick(Control<QRadioButton>("radio1061"), Qt::LeftButton);
    EXPECT_EQ(m_object.m_bVectorSeed, 0);
    EXPECT_FALSE(m_dialog.Canvas()->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>("check1036")->isEnabled());
    EXPECT_TRUE(Control<QComboBox>("combo1059")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>("button1055")->isEnabled());

    auto* sizes = Control<QComboBox>("combo1059");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand. Index 6 maps to 128.
    sizes->setCurrentIndex(6);
    emit sizes->activated(6);
    EXPECT_EQ(m_object.m_nImageSize, 128);
}

TEST_F(SeedShape, SizeOutsideTheListSelectsNothing)
{
    // A separate dialog is needed because the object must be set before show. 20 is not one of the
    // listed sizes, so no entry is selected.
    CTxObject odd;
    odd.m_nImageSize = 20;
    CSeedShapeDlg dialog(m_prompts);
    dialog.m_pObject = &odd;
    dialog.show();
    EXPECT_EQ(dialog.findChild<QComboBox*>("combo1059")->currentIndex(), -1);
}

TEST_F(SeedShape, ShapeFilesTakeTheirExtension)
{
    m_object.m_seedShape.AddRectangle({1, 2}, {3, 4});
    const CTxShape drawn = m_object.m_seedShape;
    // Three saves use the three paths in order. .ssf is added unless the name already ends in
    // lower-case .ssf, so "plain" gives plain.ssf, "upper.SSF" gives upper.SSF.ssf, and
    // "named.ssf" stays as it is.
    m_prompts.m_paths = {Path("plain"), Path("upper.SSF"), Path("named.ssf")};
    for (int i = 0; i < 3; ++i)
        Press(m_dialog, 1033);
    for (const char* name : {"plain.ssf", "upper.SSF.ssf", "named.ssf"})
        EXPECT_TRUE(QFile::exists(Path(name))) << name;
    EXPECT_FALSE(QFile::exists(Path("named.ssf.ssf")));

    // A file named in upper case cannot be loaded: the longer name is looked for.
    QFile::copy(Path("plain.ssf"), Path("other.SSF"));
    // Emptied so that a failed load shows as an unchanged default shape. The next press then loads
    // plain.ssf from "plain".
    m_object.m_seedShape = CTxShape();
    m_prompts.m_paths = {Path("other.SSF"), Path("plain")};
    Press(m_dialog, 1034);
    EXPECT_EQ(m_prompts.m_notices.back(), ("Cannot load seed shape file:\n " + Path("other.SSF.ssf")).toStdString());
    EXPECT_EQ(m_object.m_seedShape, CTxShape());
    Press(m_dialog, 1034);
    EXPECT_EQ(m_object.m_seedShape, drawn);

    // A foreign file leaves the shape as it is.
    QFile foreign(Path("foreign.ssf"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not a shape");
    foreign.close();
    // Content that is not in the shape format gives this notice, and the drawn shape stays.
    m_prompts.m_paths = {Path("foreign.ssf")};
    Press(m_dialog, 1034);
    EXPECT_EQ(m_prompts.m_notices.back(), "This is not a valid Talvex shape file.");
    EXPECT_EQ(m_object.m_seedShape, drawn);

    // A failed save says so; the file that was there stays.
    m_prompts.m_paths = {Path("no-such-folder/shape")};
    Press(m_dialog, 1033);
    EXPECT_EQ(m_prompts.m_notices.back(),
              ("Cannot save seed shape file:\n " + Path("no-such-folder/shape.ssf")).toStdString());
}

TEST_F(SeedShape, ClearAllAsksFirst)
{
    // Answers are used in order: No keeps the default shape, and Yes erases it. Both presses ask
    // the same question.
    m_prompts.m_answers = {EAnswer::No, EAnswer::Yes};
    Press(m_dialog, 1035);
    EXPECT_EQ(m_object.m_seedShape, CTxShape());
    Press(m_dialog, 1035);
    EXPECT_FALSE(m_object.m_seedShape.HasAnyElement());
    EXPECT_EQ(m_prompts.m_questions, QStringList({"Really want to erase all shape elements?",
                                                  "Really want to erase all shape elements?"}));
}

TEST_F(SeedShape, PicturesLoadIntoTheHoldersAndOkBuildsTheSeed)
{
    // Switches to the raster side first, since the picture buttons are enabled only there.
    QTest::mouseClick(Control<QRadioButton>("radio1061"), Qt::LeftButton);
    const std::vector<std::uint8_t> before = m_object.m_pImageBits;
    // A PNG with its own transparency, and no mask.
    m_prompts.m_paths = {PictureFile("seed.png", QColor(10, 20, 30, 37))};
    // Loading leaves m_pImageBits unchanged; they are built only when 1 is pressed further down.
    Press(m_dialog, 1055);
    ASSERT_TRUE(m_object.m_pColorImage->HasPicture());
    EXPECT_EQ(m_object.m_pImageBits, before);
    auto* preview = dynamic_cast<CImagePreview*>(m_dialog.findChild<QWidget*>("preview1057"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->accessibleName(), "True color image");
    // Pixel (3, 3) lies outside the 2 x 2 file, so the preview's picture is enlarged. It shows the
    // colour without its alpha.
    EXPECT_EQ(preview->Picture().pixelColor(3, 3), QColor(10, 20, 30));
    // Without a mask the picture's own alpha is used, and shown as the mask.
    auto* alphaPreview = dynamic_cast<CImagePreview*>(m_dialog.findChild<QWidget*>("preview1058"));
    ASSERT_NE(alphaPreview, nullptr);
    EXPECT_EQ(alphaPreview->Picture().pixelColor(3, 3), QColor(37, 37, 37));
    // The chooser names what loads.
    EXPECT_TRUE(m_prompts.m_filters.last().startsWith("Pictures (")) << m_prompts.m_filters.last().toStdString();
    EXPECT_TRUE(m_prompts.m_filters.last().contains("*.png"));
    EXPECT_TRUE(m_prompts.m_filters.last().contains("*.bmp"));

    // Missing, then undecodable: the holder keeps its picture.
    QFile junk(m_dir.filePath("junk.jpg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture here");
    junk.close();
    // Two presses take the two paths in order: a missing file, then text named .jpg. Each leaves
    // the 2-pixel-wide picture loaded before it.
    m_prompts.m_paths = {Path("missing.jpg"), Path("junk.jpg")};
    Press(m_dialog, 1055);
    EXPECT_EQ(m_prompts.m_notices.back(), "Can not find image data.");
    Press(m_dialog, 1055);
    EXPECT_EQ(m_prompts.m_notices.back(), ("Cannot load jpg file:\n " + Path("junk.jpg")).toStdString());
    EXPECT_EQ(m_object.m_pColorImage->m_nBitmapWidth, 2);

    // A picture file cut short: its reader fills what it read and stops without a word.
    QImage whole(64, 64, QImage::Format_RGB32);
    whole.fill(QColor(200, 10, 10));
    ASSERT_TRUE(whole.save(Path("cut.bmp"), "BMP"));
    QFile cut(Path("cut.bmp"));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(100));
    cut.close();
    m_prompts.m_paths = {Path("cut.bmp")};
    Press(m_dialog, 1055);
    EXPECT_EQ(m_prompts.m_notices.back(),
              ("Cannot load jpg file:\n " + Path("cut.bmp") + "\nThe file is damaged or incomplete.").toStdString());
    EXPECT_EQ(m_object.m_pColorImage->m_nBitmapWidth, 2);

    // Size 4 makes OK build 4 x 4 pixels of 4 bytes each, 64 in all. The first pixel is the PNG's
    // 10, 20, 30 with its own alpha of 37.
    m_object.m_nImageSize = 4;
    Press(m_dialog, 1);
    ASSERT_EQ(m_object.m_pImageBits.size(), 64u);
    EXPECT_EQ(std::vector<std::uint8_t>(m_object.m_pImageBits.begin(), m_object.m_pImageBits.begin() + 4),
              (std::vector<std::uint8_t> {10, 20, 30, 37}));

    // An alpha mask is made grey, also when its file dialog is cancelled.
    m_dialog.show();
    m_prompts.m_paths = {PictureFile("mask.png", QColor(200, 100, 0))};
    // The mask colour (200, 100, 0) averages to (200 + 100 + 0) / 3 = 100.
    Press(m_dialog, 1056);
    EXPECT_EQ(m_object.m_pAlphaImage->m_pixels[0], 100);
    // Setting the first byte to 90 leaves 90, 100, 100. The next press finds no path left, so its
    // file dialog is cancelled, yet the mask is still greyed: (90 + 100 + 100) / 3 = 96 with
    // integer division.
    CRasterImage coloured = *m_object.m_pAlphaImage;
    coloured.m_pixels[0] = 90;
    m_object.m_pAlphaImage = std::make_shared<CRasterImage>(coloured);
    Press(m_dialog, 1056);
    EXPECT_EQ(m_object.m_pAlphaImage->m_pixels[0], (90 + 100 + 100) / 3);
    // OK puts the mask's 96 into the first pixel's fourth byte, in place of the picture's own
    // alpha.
    Press(m_dialog, 1);
    EXPECT_EQ(m_object.m_pImageBits[3], 96);
}

namespace {

class SeedShapeCommand : public CEditorTest
{
};

} // namespace

TEST_F(SeedShapeCommand, CancelKeepsTheShapeButNotNewPixels)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    CTxObject& object = *Doc().m_objects[0];
    const std::vector<std::uint8_t> pixels = object.m_pImageBits;
    QTemporaryDir dir;
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath("blue.png")));
    m_prompts->m_paths = {dir.filePath("blue.png")};
    // Inside the dialog: mode check1023, a drag from (10, 10) to (40, 30) that draws one
    // rectangle, the raster side, loading blue.png, then 2.
    m_prompts->m_runDialog = [](QDialog& dialog) {
        auto& seedShape = dynamic_cast<CSeedShapeDlg&>(dialog);
        QTest::mouseClick(dialog.findChild<QCheckBox*>("check1023"), Qt::LeftButton);
        CShapeCanvas* canvas = seedShape.Canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
        QTest::mouseClick(dialog.findChild<QRadioButton*>("radio1061"), Qt::LeftButton);
        ::Press(dialog, 1055);
        ::Press(dialog, 2);
    };
    Command(ID_TOOL_EDIT_OBJECT);
    m_prompts->m_menuChoice = "Set Seed Shape";
    Press(At(0, 0), Qt::RightButton);
    // After 2 the rectangle, raster mode and loaded picture all remain on the object. m_pImageBits
    // stay as before, since only 1 rebuilds them.
    EXPECT_EQ(object.m_seedShape.GetElementCount(EShapeElement::Rectangle), 1);
    EXPECT_EQ(object.m_bVectorSeed, 0);
    EXPECT_TRUE(object.m_pColorImage->HasPicture());
    EXPECT_EQ(object.m_pImageBits, pixels);
    EXPECT_EQ(State().m_nSelObject, -1);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(SeedShapeCommand, OkAfterReopenKeepsThePicture)
{
    Doc().AddObjectFromPoints({{0, 0}, {90, 0}});
    QTemporaryDir dir;
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 40));
    ASSERT_TRUE(picture.save(dir.filePath("seed.png")));
    m_prompts->m_paths = {dir.filePath("seed.png")};
    // Raster side, load, then 1, which builds the seed pixels from the picture; the first pixel is
    // 10, 20, 30, 40.
    m_prompts->m_runDialog = [](QDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QRadioButton*>("radio1061"), Qt::LeftButton);
        ::Press(dialog, 1055);
        ::Press(dialog, 1);
    };
    Command(ID_TOOL_EDIT_OBJECT);
    m_prompts->m_menuChoice = "Set Seed Shape";
    Press(At(0, 0), Qt::RightButton);
    const std::vector<std::uint8_t> pixels = Doc().m_objects[0]->m_pImageBits;
    ASSERT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 4),
              (std::vector<std::uint8_t> {10, 20, 30, 40}));

    // Files leave the pictures out: after a reopen only the seed's pixels hold them, and
    // an OK that loads nothing keeps them.
    m_prompts->m_paths = {dir.filePath("scene.tlvx"), dir.filePath("scene.tlvx")};
    // The two identical paths answer the save chooser and then the open chooser.
    Command(ID_FILE_SAVE);
    Command(ID_FILE_OPEN);
    ASSERT_EQ(Doc().m_objects.size(), 1u);
    // The reopened object has no colour picture, since saved files do not keep it.
    EXPECT_FALSE(Doc().m_objects[0]->m_pColorImage->HasPicture());
    m_prompts->m_runDialog = [](QDialog& dialog) { ::Press(dialog, 1); };
    // A right-click with the same menu choice reopens the dialog. Pressing 1 with empty holders
    // must leave the kept pixels unchanged.
    Press(At(0, 0), Qt::RightButton);
    EXPECT_EQ(Doc().m_objects[0]->m_pImageBits, pixels);
}

TEST_F(SeedShape, APictureBeyondTheLimitSaysSo)
{
    // A BMP header of 10000 x 10000 pixels (400 MB decoded), with no pixels behind it.
    QByteArray header(54, '\0');
    // Writes value little-endian into the given number of bytes from offset at. For example,
    // put(2, 54, 4) stores 54, 0, 0, 0 at offsets 2 to 5.
    const auto put = [&header](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, 54, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 10000, 4);
    put(22, 10000, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Only the 54-byte header is written, yet the expected notice names the size, not damage.
    QFile file(Path("huge.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header);
    file.close();
    QTest::mouseClick(Control<QRadioButton>("radio1061"), Qt::LeftButton);
    m_prompts.m_paths = {Path("huge.bmp")};
    Press(m_dialog, 1055);
    ASSERT_FALSE(m_prompts.m_notices.empty());
    // 10000 x 10000 x 4 bytes is 400,000,000, above 8192 x 8192 x 4 = 268,435,456, the 256 MB in
    // the notice.
    EXPECT_EQ(m_prompts.m_notices.back(),
              ("Cannot load jpg file:\n " + Path("huge.bmp")
               + "\nThe picture is 10000 x 10000 pixels, larger than the limit of 256 MB of pixels (8192 x 8192).")
                  .toStdString());
    // Nothing was loaded before, so the holder stays empty.
    EXPECT_FALSE(m_object.m_pColorImage->HasPicture());
}
