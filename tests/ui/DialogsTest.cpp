/*
 * Tests the number parsing used by dialog fields, the scene parameter, text font and polygon sides
 * dialogs, and the scene commands run through the whole application. Dialogs are driven through
 * CScriptedPrompts. It records notices and the colour and font requests, hands out scripted
 * answers, and can run a callback in place of each modal dialog. Press clicks a control by its
 * number; in these tests 1 confirms and stores, and 2 cancels. Edit finds a line edit by the
 * object name "edit" followed by its number.
 */
#include "app/MainFrame.h"
#include "app/TalvexApp.h"
#include "dialogs/PolygonSidesDlg.h"
#include "dialogs/SceneParameterDlg.h"
#include "dialogs/TextFontDlg.h"
#include "model/TalvexDoc.h"
#include "stage/TalvexView.h"
#include "support/DialogDriver.h"
#include "support/ScriptedPrompts.h"
#include "toolkit/CommandActions.h"
#include "toolkit/DataExchange.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Returns null when no edit has that name; callers use the result without a check, so the number
// must match an existing edit.
QLineEdit* Edit(QDialog& dialog, int id)
{
    return dialog.findChild<QLineEdit*>(QString("edit%1").arg(id));
}


} // namespace

TEST(DataExchange, NumberFields)
{
    // An empty optional means the text is rejected; each input is fed to both the signed and the
    // unsigned parser.
    struct Case { const char* text; std::optional<std::int32_t> asSigned; std::optional<std::uint32_t> asUnsigned; };
    const std::optional<std::int32_t> noSigned;
    const std::optional<std::uint32_t> noUnsigned;
    // Blanks around a number are accepted but blanks inside it are not. A sign is allowed only
    // before a nonzero number, and hexadecimal is rejected. Values out of range clamp to INT_MAX,
    // INT_MIN or 0xFFFFFFFF, and any negative input fails the unsigned parser.
    const Case cases[] = {
        {"12", 12, 12u}, {" 12 ", 12, 12u}, {"\t7\t", 7, 7u}, {"0", 0, 0u}, {"00", 0, 0u},
        {"+5", 5, 5u}, {"-5", -5, noUnsigned}, {"+0", noSigned, noUnsigned}, {"-0", noSigned, noUnsigned},
        {"12a", noSigned, noUnsigned}, {"1 2", noSigned, noUnsigned}, {"", noSigned, noUnsigned},
        {"  ", noSigned, noUnsigned}, {"abc", noSigned, noUnsigned}, {"0x10", noSigned, noUnsigned},
        {"99999999999", INT_MAX, 0xFFFFFFFFu}, {"-99999999999", INT_MIN, noUnsigned},
        {"                              123", 1, 1u}, // only the first 31 characters count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSignedField(c.text), c.asSigned) << '"' << c.text << '"';
        EXPECT_EQ(ParseUnsignedField(c.text), c.asUnsigned) << '"' << c.text << '"';
    }
}

TEST(SceneParameterDialog, ValidatesInOrderAndStoresOnlyOnOk)
{
    // messages lists the notices expected from one press of OK; bStored says whether that press
    // closed the dialog and wrote the document.
    struct Case { const char* width; const char* height; const char* length; std::vector<std::string> messages; bool bStored; };
    // With width 4 and height "abc", only the format notice appears, so a format error in a later
    // field is reported ahead of a range error in an earlier one. Each failing press shows a
    // single notice. The limits are 5 to 1000 for width and 5 to 50000 for length.
    const Case cases[] = {
        {"4", "400", "200", {"Please enter an integer between 5 and 1000."}, false},
        {"4", "abc", "200", {"Please enter a positive integer."}, false},
        {"600", "300", "50000", {}, true},
        {"600", "300", "50001", {"Please enter an integer between 5 and 50000."}, false},
        {"-600", "300", "100", {"Please enter a positive integer."}, false},
        {" 1000 ", "5", "5", {}, true},
    };
    for (const auto& c : cases) {
        CScriptedPrompts prompts;
        CTalvexDoc doc;
        CSceneParameterDlg dialog(prompts);
        dialog.m_pDoc = &doc;
        dialog.show();
        // The fields open on the document's values: width 550, height 400 and length 200.
        EXPECT_EQ(Edit(dialog, 1063)->text(), "550");
        EXPECT_EQ(Edit(dialog, 1064)->text(), "400");
        EXPECT_EQ(Edit(dialog, 1065)->text(), "200");
        Edit(dialog, 1063)->setText(c.width);
        Edit(dialog, 1064)->setText(c.height);
        Edit(dialog, 1065)->setText(c.length);
        Press(dialog, 1);
        EXPECT_EQ(prompts.m_notices, c.messages) << c.width << " " << c.height << " " << c.length;
        // A failed check leaves the dialog open so the value can be corrected.
        EXPECT_EQ(dialog.isVisible(), !c.bStored);
        // When validation fails the default is expected, so nothing is written until every field
        // passes; the width is trimmed because " 1000 " is accepted.
        EXPECT_EQ(doc.m_nWidth, c.bStored ? QString(c.width).trimmed().toInt() : 550);
        EXPECT_EQ(doc.m_nLength, c.bStored ? QString(c.length).toInt() : 200);
    }
    // This dialog is never shown, yet its controls, accessible names and title are already there,
    // so they exist from construction.
    CScriptedPrompts prompts;
    CSceneParameterDlg dialog(prompts);
    EXPECT_EQ(Edit(dialog, 1063)->accessibleName(), "Movie width");
    EXPECT_EQ(Edit(dialog, 1065)->accessibleName(), "Movie length(Frame)");
    EXPECT_EQ(dialog.windowTitle(), "Set scene parameter");
}

TEST(SceneParameterDialog, FocusGoesToTheFailingField)
{
    CScriptedPrompts prompts;
    CTalvexDoc doc;
    CSceneParameterDlg dialog(prompts);
    dialog.m_pDoc = &doc;
    dialog.show();
    // Focus moves only inside the active window, so the dialog is made active before OK fails.
    QApplication::setActiveWindow(&dialog);
    // A length of 1 is below the minimum of 5, so the third field is the one that fails.
    Edit(dialog, 1065)->setText("1");
    Press(dialog, 1);
    EXPECT_EQ(dialog.focusWidget(), Edit(dialog, 1065));
}

TEST(SceneCommands, BackgroundColourAndMovieParameters)
{
    // The app takes ownership of the prompts; the reference stays valid because the app lives
    // until the end of the test.
    auto owned = std::make_unique<CScriptedPrompts>();
    CScriptedPrompts& prompts = *owned;
    CTalvexApp app(std::move(owned));
    ASSERT_TRUE(app.InitInstance({}));
    CTalvexDoc& doc = app.Document();
    CTalvexView* view = app.Frame().View();
    // Runs a command through its action, as a menu or toolbar would.
    const auto command = [&app](ECommandId id) { app.Frame().Actions().Action(id)->trigger(); };

    // Cancel without a change leaves the document unmodified.
    prompts.m_runDialog = [](QDialog& dialog) { Press(dialog, 2); };
    command(ID_SET_MOVIE_PARAMETER);
    EXPECT_FALSE(doc.IsModified());

    // Background picked inside the dialog, then Cancel: the colour stays and counts as
    // a change; the size does not.
    prompts.m_colors = {QColor(10, 20, 30)};
    // Button 1062 opens the colour picker, which returns the scripted colour. Cancel afterwards
    // keeps that colour but drops the typed width of 700.
    prompts.m_runDialog = [](QDialog& dialog) {
        Edit(dialog, 1063)->setText("700");
        Press(dialog, 1062);
        Press(dialog, 2);
    };
    // Playback is started first, so the check below shows that opening the dialog stops it.
    command(ID_PLAY);
    command(ID_SET_MOVIE_PARAMETER);
    EXPECT_FALSE(view->IsPlaying());
    EXPECT_EQ(doc.m_byBgRed, 10);
    EXPECT_EQ(doc.m_byBgGreen, 20);
    EXPECT_EQ(doc.m_byBgBlue, 30);
    EXPECT_EQ(doc.m_nWidth, 550);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    prompts.m_runDialog = [](QDialog& dialog) {
        Edit(dialog, 1065)->setText("321");
        Press(dialog, 1);
    };
    command(ID_SET_MOVIE_PARAMETER);
    EXPECT_EQ(doc.m_nLength, 321);
    EXPECT_TRUE(doc.IsModified());

    // The toolbar's colour command: Cancel changes nothing; a colour is stored red, green, blue.
    doc.SetModifiedFlag(false);
    // Colours are handed out in order: nullopt stands for a cancelled picker, then a real choice
    // follows.
    prompts.m_colors = {std::nullopt, QColor(200, 100, 50)};
    command(ID_SET_BG_COLOR);
    EXPECT_EQ(doc.m_byBgRed, 10);
    EXPECT_FALSE(doc.IsModified());
    command(ID_SET_BG_COLOR);
    EXPECT_EQ(doc.m_byBgRed, 200);
    EXPECT_EQ(doc.m_byBgGreen, 100);
    EXPECT_EQ(doc.m_byBgBlue, 50);
    EXPECT_TRUE(doc.IsModified());
    // Each picker opened on the background it would change.
    EXPECT_EQ(prompts.m_colorsShown,
              (QList<QColor> {QColor(255, 255, 255), QColor(10, 20, 30), QColor(10, 20, 30)}));
}

// Each opening resets the font to the default face, height, quality and pitch, even though a font
// was picked and accepted in the opening before.
TEST(TextFontDialog, FontStartsOverAtEveryOpening)
{
    CScriptedPrompts prompts;
    CTextFontDlg dialog(prompts);
    for (int opening = 0; opening < 2; ++opening) {
        dialog.show();
        EXPECT_EQ(dialog.m_lf.GetFaceName(), "arial");
        // A negative height is a character height in pixels, so the 30-pixel pick below is stored
        // as -30.
        EXPECT_EQ(dialog.m_lf.lfHeight, -20);
        EXPECT_EQ(dialog.m_lf.lfQuality, 2);
        EXPECT_EQ(dialog.m_lf.lfPitchAndFamily, 16);
        QFont picked("DejaVu Serif");
        picked.setPixelSize(30);
        picked.setBold(true);
        prompts.m_fonts = {picked};
        Press(dialog, 1050);
        EXPECT_EQ(dialog.m_lf.GetFaceName(), "DejaVu Serif");
        EXPECT_EQ(dialog.m_lf.lfHeight, -30);
        // Bold is stored as weight 700.
        EXPECT_EQ(dialog.m_lf.lfWeight, 700);
        Press(dialog, 1);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.m_strText.isEmpty()); // an empty text is accepted
    }
    // The text edit limits input to 500 characters, and no notice was raised during either
    // opening.
    EXPECT_EQ(Edit(dialog, 1049)->maxLength(), 500);
    EXPECT_TRUE(prompts.m_notices.empty());
}

// Input out of range and malformed input both leave m_nSides at its default of 3 and the dialog
// not accepted; blanks around a number are trimmed.
TEST(PolygonSidesDialog, RangeAndFormat)
{
    struct Case { const char* text; const char* message; int sides; };
    const Case cases[] = {
        {"2", "Please enter an integer between 3 and 200.", 3}, {"201", "Please enter an integer between 3 and 200.", 3},
        {"3", "", 3}, {"200", "", 200}, {" 12 ", "", 12}, {"12a", "Please enter an integer.", 3},
    };
    for (const auto& c : cases) {
        CScriptedPrompts prompts;
        CPolygonSidesDlg dialog(prompts);
        dialog.show();
        EXPECT_EQ(Edit(dialog, 1029)->text(), "3");
        Edit(dialog, 1029)->setText(c.text);
        Press(dialog, 1);
        EXPECT_EQ(prompts.m_notices, *c.message ? std::vector<std::string> {c.message} : std::vector<std::string> {})
            << c.text;
        EXPECT_EQ(dialog.m_nSides, c.sides) << c.text;
        // The dialog counts as accepted exactly when no notice is expected.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, *c.message == '\0') << c.text;
    }
}
