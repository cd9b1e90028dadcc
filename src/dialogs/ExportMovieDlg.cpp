#include "ExportMovieDlg.h"

#include "toolkit/DataExchange.h"
#include "toolkit/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kDefaultQuality = 90;

// The target with the extension of `format` in place of a known one.
QString WithExtension(const QString& target, EMovieFormat format)
{
    QString base = target;
    const QString suffix = "." + QFileInfo(target).suffix().toLower();
    for (const auto& info : MovieFormats()) {
        if (*info.extension && suffix == info.extension) {
            base.chop(suffix.size());
            break;
        }
    }
    return base.isEmpty() ? base : base + MovieFormatInfo(format).extension;
}

} // namespace

CExportMovieDlg::CExportMovieDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Export movie", 236, 132)
{
    AddLabel("Format:", 7, 9, 40, 8);
    m_pFormat = AddComboBox(1100, "Format:", 50, 7, 179, 60);
    for (const auto& info : MovieFormats())
        m_pFormat->addItem(info.name);
    AddLabel("File:", 7, 28, 40, 8);
    m_pTarget = AddEdit(1101, "File:", 50, 26, 126, 14);
    QPushButton* browse = AddButton(1102, "Browse...", 179, 26, 50, 14);
    AddLabel("From frame:", 7, 47, 42, 8);
    m_pFirst = AddEdit(1103, "From frame:", 50, 45, 40, 14);
    AddLabel("To frame:", 100, 47, 36, 8);
    m_pLast = AddEdit(1104, "To frame:", 136, 45, 40, 14);
    m_pTransparent = AddCheckBox(1105, "Transparent background", 7, 66, 150, 10);
    m_pLossless = AddCheckBox(1106, "Lossless", 7, 83, 60, 10);
    AddLabel("Quality:", 100, 84, 36, 8);
    m_pQuality = AddEdit(1107, "Quality:", 136, 82, 40, 14);
    AddButton(1, "OK", 125, 111, 50, 14, true);
    AddButton(2, "Cancel", 179, 111, 50, 14);
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, &CExportMovieDlg::OnFormatChanged);
    connect(m_pLossless, &QCheckBox::toggled, this, &CExportMovieDlg::UpdateControls);
    connect(browse, &QPushButton::clicked, this, &CExportMovieDlg::OnBrowse);
}

EMovieFormat CExportMovieDlg::SelectedFormat() const
{
    return MovieFormats()[static_cast<std::size_t>(std::max(0, m_pFormat->currentIndex()))].format;
}

void CExportMovieDlg::OnInitDialog()
{
    const auto& formats = MovieFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].format == m_request.format)
            m_pFormat->setCurrentIndex(static_cast<int>(i));
    }
    m_strTarget = QString::fromStdString(m_request.target);
    const auto last = static_cast<std::uint32_t>(std::max(m_nMovieLength - 1, 0));
    m_nFirstFrame = std::min(static_cast<std::uint32_t>(std::max(m_request.first, 0)), last);
    m_nLastFrame = m_request.last < 0 ? last : std::min(static_cast<std::uint32_t>(m_request.last), last);
    m_pTransparent->setChecked(m_request.bTransparent);
    m_pLossless->setChecked(m_request.quality < 0);
    m_nQuality = m_request.quality < 0 ? kDefaultQuality : static_cast<std::uint32_t>(m_request.quality);
    UpdateData(false);
    UpdateControls();
}

void CExportMovieDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_pTarget, m_strTarget, 4096);
    const auto last = static_cast<std::uint32_t>(std::max(m_nMovieLength - 1, 0));
    dx.Unsigned(m_pFirst, m_nFirstFrame, 0, last);
    dx.Unsigned(m_pLast, m_nLastFrame, 0, last);
    if (!dx.IsSaving() || m_pQuality->isEnabled())
        dx.Unsigned(m_pQuality, m_nQuality, 0, 100);
}

void CExportMovieDlg::OnFormatChanged()
{
    m_pTarget->setText(WithExtension(m_pTarget->text(), SelectedFormat()));
    UpdateControls();
}

void CExportMovieDlg::UpdateControls()
{
    const EMovieFormat format = SelectedFormat();
    const bool bAlpha = MovieFormatInfo(format).bCarriesAlpha;
    m_pTransparent->setEnabled(bAlpha);
    if (!bAlpha)
        m_pTransparent->setChecked(false);
    const bool bWebP = format == EMovieFormat::WebP;
    m_pLossless->setEnabled(bWebP);
    m_pQuality->setEnabled(bWebP && !m_pLossless->isChecked());
}

void CExportMovieDlg::OnBrowse()
{
    const EMovieFormat format = SelectedFormat();
    const CMovieFormatInfo& info = MovieFormatInfo(format);
    const std::optional<QString> path =
        format == EMovieFormat::PngSequence
            ? m_prompts.ChooseFolder(m_pTarget->text())
            : m_prompts.ChooseSavePath(QString("%1 (*%2)").arg(info.name, info.extension), m_pTarget->text());
    if (!path)
        return;
    // A name typed without its extension gets it.
    const bool bNamed = format == EMovieFormat::PngSequence || path->endsWith(info.extension, Qt::CaseInsensitive);
    m_pTarget->setText(bNamed ? *path : *path + info.extension);
}

void CExportMovieDlg::accept()
{
    if (!UpdateData(true))
        return;
    if (m_strTarget.trimmed().isEmpty()) {
        m_prompts.Notify("Please enter the file to export to.");
        m_pTarget->setFocus();
        return;
    }
    if (m_nFirstFrame > m_nLastFrame) {
        m_prompts.Notify("The first frame must not come after the last.");
        m_pFirst->setFocus();
        return;
    }
    CTxDialog::accept();
}

void CExportMovieDlg::OnValidOk()
{
    m_request.format = SelectedFormat();
    // The file's extension follows the format.
    m_request.target = WithExtension(m_strTarget.trimmed(), m_request.format).toStdString();
    m_request.first = static_cast<int>(m_nFirstFrame);
    m_request.last = static_cast<int>(m_nLastFrame);
    m_request.bTransparent = m_pTransparent->isEnabled() && m_pTransparent->isChecked();
    m_request.quality = m_request.format == EMovieFormat::WebP && !m_pLossless->isChecked()
                            ? static_cast<int>(m_nQuality)
                            : -1;
}
