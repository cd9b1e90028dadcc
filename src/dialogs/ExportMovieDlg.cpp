/*
 * Runs the movie export dialog. The constructor lays out the controls and connects their signals.
 * OnInitDialog copies m_request and the movie's size into the controls and the m_n* members.
 * DoDataExchange moves the edit texts to and from those members within bounds. UpdateControls
 * enables each control only where the selected format uses it, and resets it otherwise. accept
 * checks the typed values. OnValidOk then writes the choices back into m_request, so m_request is
 * both the dialog's input and its output.
 */
#include "dialogs/ExportMovieDlg.h"

#include "model/TalvexDoc.h"
#include "toolkit/DataExchange.h"
#include "toolkit/UserPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cctype>

namespace {

// Shown in the quality field when the request is lossless (a negative quality), so the field still
// holds a usable number.
constexpr int kDefaultQuality = 90;

// The sizes offered after the movie's own and twice it; the last entry is a custom size.
struct CSizeChoice
{
    const char* name;
    int width, height;
};
constexpr CSizeChoice kSizes[] = {
    {"1280 x 720", 1280, 720},
    {"1920 x 1080", 1920, 1080},
    {"3840 x 2160", 3840, 2160},
};
// Indexes in the size box: 0 is the movie's own size, 1 is twice that, and from 2 on come kSizes,
// followed by the custom entry.
constexpr int kMovieSize = 0, kTwiceSize = 1, kFirstFixedSize = 2;
// With three fixed sizes, the custom entry is at index 2 + 3 = 5.
constexpr int kCustomSize = kFirstFixedSize + static_cast<int>(std::size(kSizes));

struct CRateChoice
{
    const char* name;
    CFrameRate rate;
};
// The first entry is a default-constructed rate. OnInitDialog selects it when the request's rate
// equals it, and UpdateControls falls back to it for formats that have no frame rate.
constexpr CRateChoice kRates[] = {
    {"The movie's (16.67)", {}},  {"23.976", {24000, 1001}}, {"24", {24, 1}}, {"25", {25, 1}},
    {"29.97", {30000, 1001}}, {"30", {30, 1}},     {"50", {50, 1}},       {"59.94", {60000, 1001}},
    {"60", {60, 1}},
};

// The target with the extension of `format` in place of a known one.
QString WithExtension(const QString& target, EMovieFormat format)
{
    // Only one known extension is removed, compared case-insensitively. With "clip.MP4" the suffix
    // is ".mp4". If some format's extension is ".mp4", the base becomes "clip". An unknown suffix
    // such as ".txt" stays, and the new extension goes after it.
    QString base = target;
    const QString suffix = "." + QFileInfo(target).suffix().toLower();
    for (const auto& info : MovieFormats()) {
        // Formats without an extension are skipped, so an empty string never counts as a match.
        if (*info.extension && suffix == info.extension) {
            base.chop(suffix.size());
            break;
        }
    }
    // An empty target stays empty rather than turning into a bare extension. A format with an
    // empty extension leaves just the stripped name.
    return base.isEmpty() ? base : base + MovieFormatInfo(format).extension;
}

} // namespace

namespace {

// Shutter angles of motion blur, off first.
constexpr int kBlurAngles[] = {0, 90, 180, 360};

} // namespace

CExportMovieDlg::CExportMovieDlg(CUserPrompts& prompts) : CTxDialog(prompts, "Export movie", 236, 259)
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
    AddLabel("Size:", 7, 66, 40, 8);
    m_pSize = AddComboBox(1108, "Size:", 50, 64, 126, 80);
    AddLabel("Width:", 7, 85, 42, 8);
    m_pWidth = AddEdit(1109, "Width:", 50, 83, 40, 14);
    AddLabel("Height:", 100, 85, 36, 8);
    m_pHeight = AddEdit(1110, "Height:", 136, 83, 40, 14);
    AddLabel("Frame rate:", 7, 104, 42, 8);
    m_pRate = AddComboBox(1111, "Frame rate:", 50, 102, 126, 80);
    // As with formats, a combo index is an index into kRates, which SelectedRate relies on.
    for (const CRateChoice& choice : kRates)
        m_pRate->addItem(choice.name);
    m_pTransparent = AddCheckBox(1105, "Transparent background", 7, 123, 150, 10);
    m_pLossless = AddCheckBox(1106, "Lossless", 7, 140, 60, 10);
    AddLabel("Quality:", 100, 141, 36, 8);
    m_pQuality = AddEdit(1107, "Quality:", 136, 139, 40, 14);
    // The movie's later moments drawn into its first frames: the last flows into the first.
    m_pLoop = AddCheckBox(1112, "Seamless loop, frames:", 7, 160, 90, 10);
    m_pLoopFrames = AddEdit(1113, "Seamless loop, frames:", 136, 158, 40, 14);
    // A camera's shutter open part of each frame: moving seeds streak.
    AddLabel("Motion blur:", 7, 179, 42, 8);
    m_pBlur = AddComboBox(1114, "Motion blur:", 50, 177, 126, 60);
    for (const int angle : kBlurAngles)
        m_pBlur->addItem(angle == 0 ? QString("Off") : QString("%1° shutter").arg(angle));
    // Hidden objects are not exported: the user is told, not surprised.
    m_pHidden = AddLabel("", 7, 193, 222, 8);
    m_pHidden->setObjectName("hiddenObjects");
    // What common players of the chosen format cannot draw of this movie.
    m_pPlayers = AddLabel("", 7, 204, 222, 32);
    m_pPlayers->setObjectName("playerLimits");
    m_pPlayers->setWordWrap(true);
    m_pPlayers->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AddButton(1, "OK", 125, 238, 50, 14, true);
    AddButton(2, "Cancel", 179, 238, 50, 14);
    // A format change first rewrites the file name in OnFormatChanged. The other signals only
    // re-enable controls.
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, &CExportMovieDlg::OnFormatChanged);
    connect(m_pSize, &QComboBox::currentIndexChanged, this, &CExportMovieDlg::UpdateControls);
    connect(m_pLossless, &QCheckBox::toggled, this, &CExportMovieDlg::UpdateControls);
    connect(m_pLoop, &QCheckBox::toggled, this, &CExportMovieDlg::UpdateControls);
    connect(browse, &QPushButton::clicked, this, &CExportMovieDlg::OnBrowse);
}

EMovieFormat CExportMovieDlg::SelectedFormat() const
{
    // currentIndex is -1 while the box is empty, so it is clamped to the first format.
    return MovieFormats()[static_cast<std::size_t>(std::max(0, m_pFormat->currentIndex()))].format;
}

void CExportMovieDlg::SelectFormat(EMovieFormat format)
{
    const auto& formats = MovieFormats();
    // There is no break, so the last match wins. If nothing matches, the selection stays. A
    // changed index emits currentIndexChanged, which runs OnFormatChanged.
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (formats[i].format == format)
            m_pFormat->setCurrentIndex(static_cast<int>(i));
    }
}

void CExportMovieDlg::OnInitDialog()
{
    // The format is selected before UpdateData(false) writes m_strTarget into the edit. Any
    // file-name rewrite that OnFormatChanged makes here is therefore overwritten by the request's
    // own target.
    SelectFormat(m_request.format);
    m_strTarget = QString::fromStdString(m_request.target);
    const auto last = static_cast<std::uint32_t>(LastMovieFrame(m_nMovieLength));
    // The request's frames are clamped into 0..last, and a negative last means through the end.
    // With last = 99, first = -5 becomes 0, last = -1 becomes 99 and last = 150 becomes 99.
    m_nFirstFrame = std::min(static_cast<std::uint32_t>(std::max(m_request.first, 0)), last);
    m_nLastFrame = m_request.last < 0 ? last : std::min(static_cast<std::uint32_t>(m_request.last), last);
    // The size entries are added here rather than in the constructor because the first two show
    // the movie's size, which is only known now.
    m_pSize->addItem(QString("The movie's (%1 x %2)").arg(m_nMovieWidth).arg(m_nMovieHeight));
    m_pSize->addItem(QString("Twice the movie's (%1 x %2)").arg(2 * m_nMovieWidth).arg(2 * m_nMovieHeight));
    for (const CSizeChoice& choice : kSizes)
        m_pSize->addItem(choice.name);
    m_pSize->addItem("Custom");
    int size = kCustomSize;
    if (m_request.width == 0 && m_request.height == 0)
        size = kMovieSize;
    else if (m_request.width == 2 * m_nMovieWidth && m_request.height == 2 * m_nMovieHeight)
        size = kTwiceSize;
    // Fixed sizes are checked after "twice", so a match overrides it. For a 640 x 360 movie, 1280
    // x 720 selects index 2, not index 1.
    for (int i = 0; i < static_cast<int>(std::size(kSizes)); ++i) {
        if (m_request.width == kSizes[i].width && m_request.height == kSizes[i].height)
            size = kFirstFixedSize + i;
    }
    m_pSize->setCurrentIndex(size);
    // Only a custom size copies the request's numbers into the custom fields. Otherwise they keep
    // their defaults of 1920 x 1080.
    if (size == kCustomSize) {
        m_nCustomWidth = static_cast<std::uint32_t>(m_request.width);
        m_nCustomHeight = static_cast<std::uint32_t>(m_request.height);
    }
    // If no rate matches, the box keeps index 0, the movie's own rate.
    for (int i = 0; i < static_cast<int>(std::size(kRates)); ++i) {
        if (kRates[i].rate == m_request.rate)
            m_pRate->setCurrentIndex(i);
    }
    m_pTransparent->setChecked(m_request.bTransparent);
    m_pLossless->setChecked(m_request.quality < 0);
    m_nQuality = m_request.quality < 0 ? kDefaultQuality : static_cast<std::uint32_t>(m_request.quality);
    for (int i = 0; i < static_cast<int>(std::size(kBlurAngles)); ++i) {
        if (kBlurAngles[i] == m_request.blur.angle)
            m_pBlur->setCurrentIndex(i);
    }
    // The wording is singular for exactly one object, and the label is hidden when there are none.
    m_pHidden->setText(m_nHiddenObjects == 1 ? QString("1 hidden object is left out.")
                                             : QString("%1 hidden objects are left out.").arg(m_nHiddenObjects));
    m_pHidden->setAccessibleName(m_pHidden->text());
    m_pHidden->setVisible(m_nHiddenObjects > 0);
    // A request without loop frames keeps the default m_nLoopFrames of 50, so the field shows
    // something if the user ticks the box.
    m_pLoop->setChecked(m_request.loopFrames > 0);
    if (m_request.loopFrames > 0)
        m_nLoopFrames = static_cast<std::uint32_t>(m_request.loopFrames);
    // The members are pushed into the edits first, then UpdateControls enables the fields for the
    // chosen format.
    UpdateData(false);
    UpdateControls();
}

void CExportMovieDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_pTarget, m_strTarget, 4096);
    const auto last = static_cast<std::uint32_t>(LastMovieFrame(m_nMovieLength));
    dx.Unsigned(m_pFirst, m_nFirstFrame, 0, last);
    dx.Unsigned(m_pLast, m_nLastFrame, 0, last);
    // When loading, every field is filled, so disabled fields still show values. When saving,
    // disabled fields are skipped, so stale or out-of-range text in them cannot block OK.
    if (!dx.IsSaving() || m_pWidth->isEnabled()) {
        dx.Unsigned(m_pWidth, m_nCustomWidth, 1, kMaxPictureSide);
        dx.Unsigned(m_pHeight, m_nCustomHeight, 1, kMaxPictureSide);
    }
    if (!dx.IsSaving() || m_pQuality->isEnabled())
        dx.Unsigned(m_pQuality, m_nQuality, 0, 100);
    if (!dx.IsSaving() || m_pLoopFrames->isEnabled())
        dx.Unsigned(m_pLoopFrames, m_nLoopFrames, 1, static_cast<std::uint32_t>(std::max(m_nMovieLength, 1)));
}

void CExportMovieDlg::OnFormatChanged()
{
    // The suggested name's ending follows the format too ("doc.json", "doc-sheet.png").
    const EMovieFormat format = SelectedFormat();
    // Re-extending for the PNG sequence first drops any known extension, so the suffix checks
    // below see the name without it.
    QString target = WithExtension(m_pTarget->text(), EMovieFormat::PngSequence);
    for (const auto& info : MovieFormats()) {
        const QString suffix = SuggestedNameSuffix(info.format);
        // Every format's suffix is tried. Following the example above, "doc-sheet.png" becomes
        // "doc-sheet", then "doc", and then takes on the new format's suffix and extension.
        if (!suffix.isEmpty() && target.endsWith(suffix))
            target.chop(suffix.size());
    }
    // An empty name stays empty, so changing the format never invents a file name.
    if (!target.isEmpty())
        target += SuggestedNameSuffix(format);
    m_pTarget->setText(WithExtension(target, format));
    UpdateControls();
}

void CExportMovieDlg::UpdateControls()
{
    const EMovieFormat format = SelectedFormat();
    const bool bAlpha = MovieFormatInfo(format).bCarriesAlpha;
    m_pTransparent->setEnabled(bAlpha);
    // Unchecking emits toggled but nothing is connected to it. The request takes transparency only
    // while the box is enabled.
    if (!bAlpha)
        m_pTransparent->setChecked(false);
    const bool bWebP = format == EMovieFormat::WebP;
    m_pLossless->setEnabled(bWebP);
    m_pQuality->setEnabled(bWebP && !m_pLossless->isChecked());
    // Several moments in one picture: the picture formats only.
    const bool bPictures = !MovieFormatInfo(format).bVector;
    m_pLoop->setEnabled(bPictures);
    // Unchecking emits toggled, which re-enters UpdateControls. The nested pass finds the box
    // already unchecked and changes nothing more.
    if (!bPictures)
        m_pLoop->setChecked(false);
    m_pLoopFrames->setEnabled(bPictures && m_pLoop->isChecked());
    m_pBlur->setEnabled(bPictures);
    if (!bPictures)
        m_pBlur->setCurrentIndex(0);
    // A web page plays the whole movie at whatever size the page gives it.
    const bool bWholeMovie = format == EMovieFormat::WebPage;
    for (QWidget* control : std::initializer_list<QWidget*> {m_pFirst, m_pLast, m_pSize})
        control->setEnabled(!bWholeMovie);
    if (bWholeMovie)
        m_pSize->setCurrentIndex(kMovieSize);
    const bool bCustom = !bWholeMovie && m_pSize->currentIndex() == kCustomSize;
    m_pWidth->setEnabled(bCustom);
    m_pHeight->setEnabled(bCustom);
    // The vector formats keep the movie's frames.
    m_pRate->setEnabled(HasFrameRate(format));
    if (!HasFrameRate(format))
        m_pRate->setCurrentIndex(0);
    // An unset m_playerLimits counts as no limits.
    const QString limits = m_playerLimits ? QString::fromStdString(m_playerLimits(format)) : QString();
    // The fallback sentence becomes the accessible name even though the label is then hidden.
    m_pPlayers->setText(limits.isEmpty() ? QString("The common players draw all of this movie.") : limits);
    m_pPlayers->setAccessibleName(m_pPlayers->text());
    m_pPlayers->setVisible(!limits.isEmpty());
}

CFrameRate CExportMovieDlg::SelectedRate() const
{
    // An empty box (index -1) gives the first rate, the movie's own.
    return kRates[std::max(0, m_pRate->currentIndex())].rate;
}

void CExportMovieDlg::SelectedSize(int& width, int& height) const
{
    // The movie's own size, and index -1, leave 0 x 0. Index 3, for example, gives kSizes[1],
    // which is 1920 x 1080.
    const int size = m_pSize->currentIndex();
    width = height = 0;
    if (size == kTwiceSize) {
        width = 2 * m_nMovieWidth;
        height = 2 * m_nMovieHeight;
    } else if (size >= kFirstFixedSize && size < kCustomSize) {
        width = kSizes[size - kFirstFixedSize].width;
        height = kSizes[size - kFirstFixedSize].height;
    } else if (size == kCustomSize) {
        width = static_cast<int>(m_nCustomWidth);
        height = static_cast<int>(m_nCustomHeight);
    }
}

void CExportMovieDlg::OnBrowse()
{
    const EMovieFormat format = SelectedFormat();
    const CMovieFormatInfo& info = MovieFormatInfo(format);
    // A format without an extension is written to a folder, so a folder is chosen instead of a
    // file.
    const bool bFolder = !*info.extension;
    const std::optional<QString> path =
        bFolder ? m_prompts.ChooseFolder(m_pTarget->text())
                : m_prompts.ChooseSavePath(QString("%1 (*%2)").arg(info.name, info.extension), m_pTarget->text());
    // A cancelled chooser leaves the typed target as it was.
    if (!path)
        return;
    // A name typed without its extension gets it.
    const bool bNamed = bFolder || path->endsWith(info.extension, Qt::CaseInsensitive);
    m_pTarget->setText(bNamed ? *path : *path + info.extension);
}

void CExportMovieDlg::accept()
{
    // A file named with the extension of another format is exported in that format: the
    // file is what its name says.
    const std::string typed = m_pTarget->text().trimmed().toStdString();
    // A PNG sequence match is ignored, so the selected format stays. Selecting another format runs
    // OnFormatChanged, which rewrites the edit's text before UpdateData(true) reads it.
    const auto named = MovieFormatOfTarget(typed);
    if (named && *named != EMovieFormat::PngSequence)
        SelectFormat(*named);
    // A value out of its bounds fails the exchange, and the dialog stays open.
    if (!UpdateData(true))
        return;
    if (m_strTarget.trimmed().isEmpty()) {
        m_prompts.Notify("Please enter the file to export to.");
        m_pTarget->setFocus();
        return;
    }
    // This check must come before the loop check. It ensures the unsigned subtraction below cannot
    // wrap.
    if (m_nFirstFrame > m_nLastFrame) {
        m_prompts.Notify("The first frame must not come after the last.");
        m_pFirst->setFocus();
        return;
    }
    // The count includes both ends. From frame 10 to frame 19 is 10 frames, so a loop of 12 is
    // refused.
    if (m_pLoopFrames->isEnabled() && m_nLoopFrames > m_nLastFrame - m_nFirstFrame + 1) {
        m_prompts.Notify("A seamless loop takes at most the frames exported.");
        m_pLoopFrames->setFocus();
        return;
    }
    // The export's own check, said as a sentence.
    std::string problem = CheckFrameRate(SelectedFormat(), SelectedRate());
    if (!problem.empty()) {
        // The check's message is capitalised and given a full stop before it is shown.
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        m_prompts.Notify(problem + ".");
        m_pRate->setFocus();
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
    // 0 x 0 asks for the movie's own size. This is also forced for a web page, because
    // UpdateControls sets the size box back to index 0.
    SelectedSize(m_request.width, m_request.height);
    m_request.rate = SelectedRate();
    // Settings of disabled controls are not passed on. Transparency needs an enabled box, quality
    // is -1 unless WebP is lossy, and loop frames are 0 when the loop is off.
    m_request.bTransparent = m_pTransparent->isEnabled() && m_pTransparent->isChecked();
    m_request.quality = m_request.format == EMovieFormat::WebP && !m_pLossless->isChecked()
                            ? static_cast<int>(m_nQuality)
                            : -1;
    m_request.loopFrames = m_pLoopFrames->isEnabled() ? static_cast<int>(m_nLoopFrames) : 0;
    m_request.blur.angle = kBlurAngles[std::max(0, m_pBlur->currentIndex())];
}
