/*
 * Checks that every editor dialog shows its text without clipping. AllDialogs builds one instance
 * of each dialog and wires them all to a document whose first object they share. The first test
 * shows each dialog at three font scales. It compares the widths that RequiredTitleWidth and
 * RequiredTextWidth report against the real widths, and checks that direct children lie inside the
 * dialog. The second test checks that a value field holding a four-character negative number is
 * wide enough for it. The application font is global, so the first test restores it when it
 * finishes.
 */
#include "dialogs/ExportMovieDlg.h"
#include "dialogs/ObjectPropertyDlg.h"
#include "dialogs/PolygonSidesDlg.h"
#include "dialogs/SceneParameterDlg.h"
#include "dialogs/SegmentColorDlg.h"
#include "dialogs/SegmentPropertyDlg.h"
#include "dialogs/TextFontDlg.h"
#include "editors/SeedDistributionDlg.h"
#include "editors/SeedShapeDlg.h"
#include "model/TalvexDoc.h"
#include "support/ScriptedPrompts.h"
#include "toolkit/TextFit.h"
#include "toolkit/ValueField.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every dialog of the editor, set up as its command sets it up.
std::vector<std::unique_ptr<QDialog>> AllDialogs(CUserPrompts& prompts, CTalvexDoc& doc)
{
    // The caller must already have added an object, since front() on an empty list is undefined;
    // every dialog that needs an object shares this first one.
    CTxObject* object = doc.m_objects.front().get();
    std::vector<std::unique_ptr<QDialog>> dialogs;
    auto property = std::make_unique<CObjectPropertyDlg>(prompts);
    property->m_pObject = object;
    property->m_pDoc = &doc;
    dialogs.push_back(std::move(property));
    auto segment = std::make_unique<CSegmentPropertyDlg>(prompts);
    segment->m_pSegment = object->GetSegment(0);
    segment->m_nFirstFrame = 9999; // the start and end line with four-digit frames
    dialogs.push_back(std::move(segment));
    auto colours = std::make_unique<CSegmentColorDlg>(prompts);
    colours->m_pObject = object;
    dialogs.push_back(std::move(colours));
    auto scene = std::make_unique<CSceneParameterDlg>(prompts);
    scene->m_pDoc = &doc;
    dialogs.push_back(std::move(scene));
    dialogs.push_back(std::make_unique<CPolygonSidesDlg>(prompts));
    dialogs.push_back(std::make_unique<CTextFontDlg>(prompts));
    auto shape = std::make_unique<CSeedShapeDlg>(prompts);
    shape->m_pObject = object;
    dialogs.push_back(std::move(shape));
    auto distribution = std::make_unique<CSeedDistributionDlg>(prompts);
    distribution->m_pObject = object;
    dialogs.push_back(std::move(distribution));
    auto movie = std::make_unique<CExportMovieDlg>(prompts);
    movie->m_nMovieLength = 200;
    dialogs.push_back(std::move(movie));
    return dialogs;
}

} // namespace

// Every label, check box, radio button, button, group title, value field and dialog
// title shows its whole text, at our font and with text 1.25 and 1.5 times as large.
TEST(DialogTextFit, EveryTextFitsItsControl)
{
    const QFont original = QApplication::font();
    // Each pass builds a fresh document and fresh dialogs after the font change, so every layout
    // is computed at that scale: a 10-point font becomes 12.5 and then 15 points.
    for (const double scale : {1.0, 1.25, 1.5}) {
        QFont font = original;
        font.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(font);
        CScriptedPrompts prompts;
        CTalvexDoc doc;
        // A wind of -100 gives the wind field a four-character value, sign included, to fit.
        doc.AddObjectFromPoints({{0, 0}, {90, 0}})->m_nWind = -100;
        for (const auto& dialog : AllDialogs(prompts, doc)) {
            dialog->show();
            // Labels each failure with the dialog title and the scale; std::to_string prints six
            // decimals, so 1.25 appears as "1.250000".
            const std::string where = dialog->windowTitle().toStdString() + " at " + std::to_string(scale);
            EXPECT_LE(RequiredTitleWidth(dialog.get()), dialog->width()) << where;
            int texts = 0;
            for (const QWidget* control : dialog->findChildren<QWidget*>()) {
                // Controls for which RequiredTextWidth reports more than zero are counted as
                // showing text; the count is checked after the loop, so a dialog where no such
                // control is found still fails.
                const int required = RequiredTextWidth(control);
                texts += required > 0;
                EXPECT_LE(required, control->width()) << where << ": " << control->objectName().toStdString() << " "
                                                     << control->accessibleName().toStdString();
                // Nothing lies outside the dialog.
                if (control->parentWidget() == dialog.get()) {
                    // Only direct children are checked, because their geometry is in the dialog's
                    // own coordinates; deeper children are placed relative to their parents.
                    EXPECT_TRUE(dialog->rect().contains(control->geometry()))
                        << where << ": " << control->objectName().toStdString();
                }
            }
            EXPECT_GT(texts, 0) << where;
            // Hidden before the next dialog is shown, so only one dialog is up at a time.
            dialog->hide();
        }
    }
    // Restored so that later tests in the same process run at the normal font.
    QApplication::setFont(original);
}

// A gravity of -100 must show in full: the width of the text in the field's font has to fit the
// contents rectangle, which leaves out the frame and margins.
TEST(DialogTextFit, ValueFieldsFitTheirWidestValue)
{
    CScriptedPrompts prompts;
    CTalvexDoc doc;
    CTxObject* object = doc.AddObjectFromPoints({{0, 0}, {90, 0}});
    object->m_nGravity = -100;
    CObjectPropertyDlg dialog(prompts);
    dialog.m_pObject = object;
    dialog.m_pDoc = &doc;
    dialog.show();
    // The object name field1000 is the gravity field, as the expected text confirms; the assertion
    // stops the test before a null pointer is used.
    auto* gravity = dialog.findChild<CValueField*>("field1000");
    ASSERT_NE(gravity, nullptr);
    EXPECT_EQ(gravity->text(), "-100");
    EXPECT_LE(gravity->fontMetrics().horizontalAdvance("-100"), gravity->contentsRect().width());
}
