/*
 * Shows the sample scenes as a grid of thumbnails with a description line under it. The row of
 * each item is the sample's index in SampleScenes(), because items are added in that order and
 * never sorted or moved. Each thumbnail is read from the sample's own bytes and rendered through
 * the given view's surface and edge setting, so building the dialog renders every sample once. The
 * caller reads Chosen() after the dialog closes.
 */
#include "app/SampleDialog.h"

#include "app/SampleScenes.h"
#include "model/DocumentFile.h"
#include "model/Reporter.h"
#include "model/TalvexDoc.h"
#include "stage/TalvexView.h"
#include "stage/ViewMovieRenderer.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize kThumbnail(176, 128);

// A frame a third into the movie: the seeds are out by then.
QPixmap Thumbnail(CTalvexView& view, const CSampleScene& sample)
{
    CTalvexDoc doc;
    CSilentReporter quiet;
    QImage picture;
    // A sample that cannot be read, or a frame that cannot be rendered, gives a null pixmap, and
    // its item shows without a picture.
    if (ReadDocumentBytes(doc, sample.Bytes(), quiet) != ELoadResult::Loaded)
        return {};
    CViewMovieRenderer renderer(view.Surface(), doc, false, CMovieFit::Whole(doc.m_nWidth, doc.m_nHeight), view.Edges());
    // Integer division picks the frame: a 150-frame movie is shown at frame 50, a 2-frame one at
    // frame 0.
    if (!renderer.Render(doc.m_nLength / 3, picture))
        return {};
    return QPixmap::fromImage(picture.scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

CSampleDialog::CSampleDialog(CTalvexView& view, QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this)), m_pDescription(new QLabel(this))
{
    setWindowTitle("New from Sample");
    m_pList->setAccessibleName("Samples");
    m_pList->setViewMode(QListView::IconMode);
    m_pList->setIconSize(kThumbnail);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setMovement(QListView::Static);
    m_pList->setSpacing(8);
    // Room for four columns and two rows of thumbnails with their titles: 4 × (176 + 24) = 800 by
    // 2 × (128 + 48) = 352 pixels.
    m_pList->setMinimumSize(4 * (kThumbnail.width() + 24), 2 * (kThumbnail.height() + 48));
    // The chosen picture keeps its colours, to be judged; a frame marks it.
    m_pList->setStyleSheet("QListWidget::item { border: 3px solid transparent; }"
                           "QListWidget::item:selected { border: 3px solid palette(highlight);"
                           " background: transparent; color: palette(text); }");
    for (const CSampleScene& sample : SampleScenes()) {
        const QPixmap thumbnail = Thumbnail(view, sample);
        QIcon icon(thumbnail);
        // Giving the selected state the same pixmap keeps Qt from tinting the chosen thumbnail.
        icon.addPixmap(thumbnail, QIcon::Selected);
        auto* item = new QListWidgetItem(icon, sample.title, m_pList);
        item->setToolTip(sample.description);
        item->setData(Qt::AccessibleDescriptionRole, QString(sample.description));
    }
    m_pDescription->setObjectName("sampleDescription");
    m_pDescription->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText("Open");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(m_pDescription);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemActivated, this, &QDialog::accept);
    // Row -1 (no current item) clears the text; any other row indexes SampleScenes() directly.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) {
        m_pDescription->setText(row >= 0 ? SampleScenes()[static_cast<std::size_t>(row)].description : "");
    });
    // Set after the connection so the first sample's description shows at once; with no samples
    // the row stays -1.
    m_pList->setCurrentRow(0);
}

int CSampleDialog::Chosen() const
{
    return m_pList->currentRow();
}
