#pragma once

#include "export/MovieExport.h"
#include "toolkit/TxDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;

// "Export movie": the format, the file (or for PNGs the folder), the frames, the output
// size and frame rate, and the transparent background and WebP quality where the format
// has them.
class CExportMovieDlg : public CTxDialog
{
public:
    explicit CExportMovieDlg(CUserPrompts& prompts);

    // In: the movie's length and size and the last request (or a suggestion); out: the
    // choice.
    int m_nMovieLength = 1;
    int m_nMovieWidth = 550;
    int m_nMovieHeight = 400;
    int m_nHiddenObjects = 0; // said to be left out
    // What the common players of a format cannot draw of the movie; empty when all is drawn.
    std::function<std::string(EMovieFormat)> m_playerLimits;
    CExportRequest m_request;

    void OnFormatChanged();
    void OnBrowse();
    // Also refuses an empty file and a first frame after the last.
    void accept() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;
    void OnInitDialog() override;
    void OnValidOk() override;

private:
    EMovieFormat SelectedFormat() const;
    void SelectFormat(EMovieFormat format);
    void UpdateControls();
    // The output size the size box names (0 x 0: the movie's own).
    void SelectedSize(int& width, int& height) const;
    CFrameRate SelectedRate() const;

    QComboBox* m_pFormat;
    QLineEdit* m_pTarget;
    QLineEdit* m_pFirst;
    QLineEdit* m_pLast;
    QComboBox* m_pSize;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
    QComboBox* m_pRate;
    QCheckBox* m_pTransparent;
    QCheckBox* m_pLossless;
    QLineEdit* m_pQuality;
    QCheckBox* m_pLoop;
    QLineEdit* m_pLoopFrames;
    QComboBox* m_pBlur;
    QLabel* m_pHidden;
    QLabel* m_pPlayers;

    QString m_strTarget;
    std::uint32_t m_nFirstFrame = 0;
    std::uint32_t m_nLastFrame = 0;
    std::uint32_t m_nQuality = 90;
    std::uint32_t m_nLoopFrames = 50;
    std::uint32_t m_nCustomWidth = 1920;
    std::uint32_t m_nCustomHeight = 1080;
};
