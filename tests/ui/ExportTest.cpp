/*
 * Runs the export commands end to end on the editor app that CEditorTest provides, with a 30-frame
 * document holding one object of 12 seeds. The Export fixture writes into a temporary folder, and
 * Bytes and Files show what ended up there. The tests cover the SWF command with its progress,
 * cancelling and failure, and the movie dialog's format-dependent controls, checks, remembered
 * choices and handling of extensions. They also cover a pixel check of PNG frames against seed
 * positions, the overwrite questions for sprite sheets, and the web page folder. Scripted dialogs
 * run inside m_runDialog callbacks, so the assertions in them run while the modal dialog is up.
 */
#include "export/MovieFormat.h"
#include "export/SwfReader.h"
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"
#include "support/DialogDriver.h"
#include "support/EditorTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

class Export : public CEditorTest
{
protected:
    // Base setup runs first; then a 30-frame movie and one object with 12 seeds give every export
    // something to draw.
    void SetUp() override
    {
        CEditorTest::SetUp();
        Doc().m_nLength = 30;
        Doc().AddObjectFromPoints({{-50, 0}, {50, 20}})->m_nSeedNumber = 12;
    }

    QByteArray Bytes(const QString& name)
    {
        QFile file(m_dir.filePath(name));
        // A missing or unreadable file gives an empty array, so comparisons fail instead of
        // erroring.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Lists plain files only, sorted by name, so folders written by an export are not counted.
    QStringList Files() { return QDir(m_dir.path()).entryList(QDir::Files); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Export, SwfCommandExportsTheWholeMovie)
{
    m_prompts->m_paths.push_back(m_dir.filePath("clip")); // typed without its extension
    Command(ID_EXPORT_SWF);
    EXPECT_EQ(m_prompts->m_filters.back(), "SWF movie (*.swf)");
    // Without a document file name, the suggestion is Untitled with the format's extension, in the
    // home folder.
    EXPECT_EQ(m_prompts->m_suggestedNames.back(), QDir::home().filePath("Untitled.swf"));
    EXPECT_TRUE(m_prompts->m_notices.empty());
    // The .swf extension is added to the typed name.
    EXPECT_EQ(Files(), QStringList {"clip.swf"});
    const QByteArray bytes = Bytes("clip.swf");
    const auto file = ReadSwf(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(file.has_value());
    // One SWF frame is written for each movie frame.
    EXPECT_EQ(file->frames, 30u);
    EXPECT_EQ(m_prompts->m_progressTexts, QStringList {"Exporting clip.swf..."});
    // Progress is reported as frames done over frames in total.
    EXPECT_EQ(m_prompts->m_progressSteps.back(), "30/30");
    EXPECT_EQ(m_app->Frame().statusBar()->currentMessage(), "Exported " + m_dir.filePath("clip.swf"));
}

TEST_F(Export, CancelledOrFailedExportsLeaveNoFile)
{
    // The scripted progress cancels at its third step: exactly three steps are recorded, no file
    // remains and no notice is shown.
    m_prompts->m_nCancelAtStep = 3;
    m_prompts->m_paths.push_back(m_dir.filePath("stopped.swf"));
    Command(ID_EXPORT_SWF);
    EXPECT_EQ(m_prompts->m_progressSteps.size(), 3);
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(m_prompts->m_notices.empty());

    // -1 turns cancelling off again.
    m_prompts->m_nCancelAtStep = -1;
    // A folder that does not exist makes the write fail; the notice quotes the path and the
    // system's error text.
    const QString nowhere = m_dir.filePath("none/clip.swf");
    m_prompts->m_paths.push_back(nowhere);
    Command(ID_EXPORT_SWF);
    ASSERT_EQ(m_prompts->m_notices.size(), 1u);
    EXPECT_EQ(m_prompts->m_notices[0], "Cannot export " + nowhere.toStdString() + ":\nNo such file or directory");
}

TEST_F(Export, MovieDialogExportsTheChosenFormatAndFrames)
{
    // Collects controls that have an object name but no accessible name; every named control is
    // expected to have one.
    QStringList unnamed;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            if (!control->objectName().isEmpty() && control->accessibleName().isEmpty())
                unnamed.append(control->objectName());
        }
        auto* format = dialog.findChild<QComboBox*>("combo1100");
        auto* target = dialog.findChild<QLineEdit*>("edit1101");
        auto* transparent = dialog.findChild<QCheckBox*>("check1105");
        auto* quality = dialog.findChild<QLineEdit*>("edit1107");
        ASSERT_TRUE(format && target && transparent && quality);
        EXPECT_EQ(format->count(), static_cast<int>(MovieFormats().size()));
        // Closed, the format box is one line high, above the file row.
        EXPECT_EQ(format->height(), format->sizeHint().height());
        EXPECT_LT(format->geometry().bottom(), target->geometry().top());
        EXPECT_EQ(target->text(), QDir::home().filePath("Untitled.swf"));
        // The last frame starts at the movie length minus one: 29 for 30 frames.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edit1104")->text(), "29");
        EXPECT_TRUE(transparent->isEnabled());

        // Lottie keeps the transparency.
        format->setCurrentText("Lottie (JSON)");
        EXPECT_EQ(target->text(), QDir::home().filePath("Untitled.json"));
        EXPECT_TRUE(transparent->isEnabled());

        // WebP alone has a quality, and only when lossy.
        format->setCurrentText("Animated WebP");
        EXPECT_EQ(target->text(), QDir::home().filePath("Untitled.webp"));
        EXPECT_FALSE(quality->isEnabled());
        dialog.findChild<QCheckBox*>("check1106")->setChecked(false);
        EXPECT_TRUE(quality->isEnabled());

        // A GIF has no transparency; the frames must run forward.
        transparent->setChecked(true);
        // Choosing GIF clears and disables the transparency box that was just checked.
        format->setCurrentText("Animated GIF");
        EXPECT_FALSE(transparent->isEnabled());
        EXPECT_FALSE(transparent->isChecked());
        target->setText(m_dir.filePath("anim"));
        // Twice the movie's size, at 25 frames per second.
        auto* size = dialog.findChild<QComboBox*>("combo1108");
        auto* rate = dialog.findChild<QComboBox*>("combo1111");
        ASSERT_TRUE(size && rate);
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("edit1109")->isEnabled());
        size->setCurrentText("Custom");
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("edit1109")->isEnabled());
        // The size entry names 1100 x 800, twice the 550 x 400 movie.
        size->setCurrentText("Twice the movie's (1100 x 800)");
        rate->setCurrentText("25");
        // A first frame of 9 after a last frame of 5 must be refused, with the dialog kept open.
        dialog.findChild<QLineEdit*>("edit1103")->setText("9");
        dialog.findChild<QLineEdit*>("edit1104")->setText("5");
        ::Press(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_prompts->m_notices, std::vector<std::string> {"The first frame must not come after the last."});
        dialog.findChild<QLineEdit*>("edit1103")->setText("2");
        // A GIF is refused above 50 frames per second, as the export refuses it.
        rate->setCurrentText("60");
        ::Press(dialog, 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(m_prompts->m_notices.back(), "A GIF shows at most 50 frames per second.");
        rate->setCurrentText("25");
        // Motion blur is set here so that the reopened dialog can be checked for it.
        dialog.findChild<QComboBox*>("combo1114")->setCurrentText("180° shutter");
        ::Press(dialog, 1);
    };
    Command(ID_EXPORT_MOVIE);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(' ').toStdString();
    ASSERT_EQ(Files(), QStringList {"anim.gif"});
    EXPECT_TRUE(Bytes("anim.gif").startsWith("GIF89a"));
    QImageReader gif(m_dir.filePath("anim.gif"));
    // The output is anim.gif, so the .gif extension was added to the typed name.
    EXPECT_EQ(gif.size(), QSize(1100, 800));
    // Four frames of 60 ms are six at 25 per second.
    EXPECT_EQ(gif.imageCount(), 6);
    // Progress counts output frames, not movie frames: 6/6.
    EXPECT_EQ(m_prompts->m_progressSteps.back(), "6/6");

    // The dialog opens again with the last choice.
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>("combo1100");
        EXPECT_EQ(format->currentText(), "Animated GIF");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edit1103")->text(), "2");
        EXPECT_EQ(dialog.findChild<QComboBox*>("combo1108")->currentText(), "Twice the movie's (1100 x 800)");
        auto* rate = dialog.findChild<QComboBox*>("combo1111");
        EXPECT_EQ(rate->currentText(), "25");
        auto* blur = dialog.findChild<QComboBox*>("combo1114");
        EXPECT_EQ(blur->currentText(), "180° shutter");
        EXPECT_EQ(blur->accessibleName(), "Motion blur:");
        // A Lottie keeps the movie's frames, unblurred.
        format->setCurrentText("Lottie (JSON)");
        EXPECT_FALSE(rate->isEnabled());
        // The rate box goes back to its first entry while it is disabled.
        EXPECT_EQ(rate->currentIndex(), 0);
        EXPECT_FALSE(blur->isEnabled());
        EXPECT_EQ(blur->currentText(), "Off");
        dialog.findChild<QLineEdit*>("edit1101")->setText(m_dir.filePath("anim.json"));
        ::Press(dialog, 1);
    };
    Command(ID_EXPORT_MOVIE);
    // The GIF stays, and the JSON is written beside it.
    EXPECT_EQ(Files(), (QStringList {"anim.gif", "anim.json"}));
    EXPECT_TRUE(Bytes("anim.json").startsWith("{\"v\":"));
    // The Lottie header carries the remembered output size of 1100 x 800.
    EXPECT_TRUE(Bytes("anim.json").contains("\"w\":1100,\"h\":800"));

    // After a restart the dialog opens with the choice too; a name whose extension names
    // another format is exported in that format.
    m_app.reset();
    auto prompts = std::make_unique<CScriptedPrompts>();
    m_prompts = prompts.get();
    m_app = std::make_unique<CTalvexApp>(std::move(prompts));
    ASSERT_TRUE(m_app->InitInstance({}));
    // The new app needs an object again before it can export.
    Doc().AddObjectFromPoints({{-50, 0}, {50, 20}});
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>("combo1100");
        EXPECT_EQ(format->currentText(), "Lottie (JSON)");
        EXPECT_EQ(dialog.findChild<QComboBox*>("combo1108")->currentText(), "Twice the movie's (1100 x 800)");
        // The file name is not remembered: it starts again as Untitled with the remembered
        // format's extension.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("edit1101")->text(), QDir::home().filePath("Untitled.json"));
        format->setCurrentText("Animated WebP");
        dialog.findChild<QLineEdit*>("edit1101")->setText(m_dir.filePath("named.json"));
        ::Press(dialog, 1);
    };
    Command(ID_EXPORT_MOVIE);
    // WebP was picked, but the .json name decides, so Lottie output is written and no .webp
    // appears.
    EXPECT_TRUE(Bytes("named.json").startsWith("{\"v\":"));
    EXPECT_FALSE(Files().contains("named.webp"));
}

TEST_F(Export, EditorPicturesShowTheMovieAsTheEngineHasIt)
{
    // A dark green background that the seed pixels are compared against.
    Doc().m_byBgRed = 0;
    Doc().m_byBgGreen = 80;
    Doc().m_byBgBlue = 0;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        dialog.findChild<QComboBox*>("combo1100")->setCurrentText("PNG pictures in a folder");
        dialog.findChild<QLineEdit*>("edit1101")->setText(m_dir.filePath("frames"));
        dialog.findChild<QLineEdit*>("edit1103")->setText("20");
        dialog.findChild<QLineEdit*>("edit1104")->setText("20");
        ::Press(dialog, 1);
    };
    Command(ID_EXPORT_MOVIE);
    // Frame files are named from the frame number padded to five digits, here 20.
    const QImage picture(m_dir.filePath("frames/frame_00020.png"));
    ASSERT_EQ(picture.size(), QSize(550, 400));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 80, 0));
    const CTxObject& object = *Doc().m_objects[0];
    int shown = 0;
    for (int k = 0; k < object.GetDrawnSeedCount(); ++k) {
        double x = 0, y = 0;
        object.GetSeedPosition(20, k, x, y);
        // Model coordinates put the origin at the centre of the picture with y pointing up. x +
        // 275 and 200 - y map the 550 x 400 movie onto pixels, so a seed at (0, 0) lands on pixel
        // (275, 200).
        const QPoint pixel(static_cast<int>(std::floor(x + 275)), static_cast<int>(std::floor(200 - y)));
        // A seed counts as shown only when its pixel is inside the picture and differs from the
        // background.
        shown += picture.rect().contains(pixel) && picture.pixel(pixel) != qRgb(0, 80, 0);
    }
    // Every seed drawn in frame 20 must be visible in the saved picture.
    EXPECT_EQ(shown, object.GetDrawnSeedCount());
}

TEST_F(Export, ASpriteSheetNeverTakesAnotherFilesNameUnasked)
{
    // The suggested sheet is named apart from a Lottie export of the same document.
    const QString target = m_dir.filePath("doc-sheet.png");
    bool bFirst = true;
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>("combo1100");
        auto* edit = dialog.findChild<QLineEdit*>("edit1101");
        ASSERT_TRUE(format && edit);
        // Later runs start from the choice made before.
        if (!std::exchange(bFirst, false)) {
            EXPECT_EQ(edit->text(), target);
            ::Press(dialog, 1);
            return;
        }
        format->setCurrentText("Lottie (JSON)");
        EXPECT_EQ(edit->text(), QDir::home().filePath("Untitled.json"));
        format->setCurrentText("Sprite sheet (PNG + JSON)");
        // The sheet suggestion adds -sheet, so its files do not share Untitled.json with a Lottie
        // export.
        EXPECT_EQ(edit->text(), QDir::home().filePath("Untitled-sheet.png"));
        format->setCurrentText("Lottie (JSON)");
        EXPECT_EQ(edit->text(), QDir::home().filePath("Untitled.json"));
        format->setCurrentText("Sprite sheet (PNG + JSON)");
        edit->setText(target);
        dialog.findChild<QLineEdit*>("edit1104")->setText("3");
        ::Press(dialog, 1);
    };
    // An earlier description beside it is replaced only when the user agrees.
    QFile other(m_dir.filePath("doc-sheet.json"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("{\"v\":\"5.7\"}");
    other.close();
    // No answer is scripted for this first question, and the result shows the export did not go
    // ahead: the old JSON is unchanged and no PNG appears.
    Command(ID_EXPORT_MOVIE);
    EXPECT_EQ(m_prompts->m_questions.last(), "doc-sheet.json already exists. Replace it with the sprite sheet?");
    EXPECT_EQ(Files(), QStringList {"doc-sheet.json"});
    EXPECT_EQ(Bytes("doc-sheet.json"), "{\"v\":\"5.7\"}");
    m_prompts->m_answers.push_back(CUserPrompts::EAnswer::Yes);
    // With Yes, both the sheet and its description are written, and the JSON names the PNG by its
    // bare file name.
    Command(ID_EXPORT_MOVIE);
    EXPECT_EQ(Files(), (QStringList {"doc-sheet.json", "doc-sheet.png"}));
    EXPECT_TRUE(Bytes("doc-sheet.json").contains("\"image\":\"doc-sheet.png\""));
    // Both files now exist, so the question names both and uses the plural.
    Command(ID_EXPORT_MOVIE);
    EXPECT_EQ(m_prompts->m_questions.last(),
              "doc-sheet.png and doc-sheet.json already exist. Replace them with the sprite sheet?");
}

TEST_F(Export, AWebPageIsAFolderThatPlaysTheWholeMovie)
{
    const QString target = m_dir.filePath("doc-web");
    m_prompts->m_runDialog = [&](QDialog& dialog) {
        auto* format = dialog.findChild<QComboBox*>("combo1100");
        auto* edit = dialog.findChild<QLineEdit*>("edit1101");
        ASSERT_TRUE(format && edit);
        format->setCurrentText("Web page");
        // The web page suggestion is a folder name with no extension.
        EXPECT_EQ(edit->text(), QDir::home().filePath("Untitled-web"));
        // The page plays every frame at the size the page gives it.
        for (const char* name : {"edit1103", "edit1104", "combo1108"})
            EXPECT_FALSE(dialog.findChild<QWidget*>(name)->isEnabled()) << name;
        format->setCurrentText("Animated GIF");
        EXPECT_EQ(edit->text(), QDir::home().filePath("Untitled.gif"));
        EXPECT_TRUE(dialog.findChild<QWidget*>("edit1104")->isEnabled());
        format->setCurrentText("Web page");
        edit->setText(target);
        ::Press(dialog, 1);
    };
    Command(ID_EXPORT_MOVIE);
    // The streamed message is only evaluated when the assertion fails, so front() is never called
    // on an empty list.
    ASSERT_TRUE(m_prompts->m_notices.empty()) << m_prompts->m_notices.front();
    QDir page(target);
    EXPECT_EQ(page.entryList(QDir::Files),
              (QStringList {"index.html", "scene.tlvx", "talvex-player.js", "talvex-player.wasm"}));
    QFile wasm(page.filePath("talvex-player.wasm"));
    ASSERT_TRUE(wasm.open(QIODevice::ReadOnly));
    // A WebAssembly module begins with a zero byte followed by "asm"; the explicit length of 4
    // keeps that leading zero from ending the string.
    EXPECT_TRUE(wasm.readAll().startsWith(QByteArray("\0asm", 4)));
    CTalvexDoc scene;
    CSilentReporter reporter;
    // The page's scene file loads back into a document with the same length and the same number of
    // objects.
    ASSERT_EQ(LoadDocumentFile(scene, page.filePath("scene.tlvx").toStdString(), reporter), ELoadResult::Loaded);
    EXPECT_EQ(scene.m_nLength, 30);
    EXPECT_EQ(scene.m_objects.size(), Doc().m_objects.size());
}
